-- The suite's session tables, functions and packages on PostgreSQL (PL/pgSQL with orafce).
-- Runs after the numbered schema scripts on every installSchema: each statement may run again.
-- A package member SCHEMA.PACKAGE.MEMBER is the function SCHEMA.PACKAGE__MEMBER; a procedure
-- is a function that returns void.
--
-- | Oracle                                       | PostgreSQL                               |
-- |----------------------------------------------|------------------------------------------|
-- | KORVA.PKG_KORVA.GET_EMPRESA / SET_EMPRESA(n) | setting korva.empresa of the session     |
-- | KORVA.PKG_KORVA.GET_NO_INSERT / _UPDATE /    | setting korva.direitos of the session,   |
-- |   _DELETE, SET_DIREITOS(i, u, d)             | first read from KORVA.DIREITO_USUARIO    |
-- | KORVA.SET_NLS_PARAMETERS                     | nothing: the backend fixes the formats   |
-- | KORVA.PKG_ERRO.MENSAGEM_ERRO(text)           | the rules of ErrorMessages.cpp           |
-- | KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.       | pending rows in a pipe of the session    |
-- |   REGISTRA / GRAVA_INCONSISTENCIA /          | (orafce's dbms_pipe, outside any         |
-- |   ZERA_INCONSISTENCIA                        | transaction, as a package variable)      |
-- | KORVA.KORVA_SESSION, KORVA.CLAUSULA_IN,      | views of the session's own rows of a     |
-- |   KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO    | table keyed by the server process        |
-- | KORVA.PERMISSAO_EMPRESA(empresa)             | korva.permissao_empresa                  |
-- | KORVA_MAN.SITUACAO_OS(ordem)                 | korva_man.situacao_os                    |
-- | KORVA_MAN.PKG_ORDEM_SERVICO.                 | korva_man.pkg_ordem_servico__            |
-- |   CONCATENA_MAO_OBRA(ordem)                  |   concatena_mao_obra                     |
-- | KORVA.CONVERTE_NUMERO_EM_HORAS(n)            | korva.converte_numero_em_horas           |
-- | KORVA.TRANSFORMA_HORA_MINUTO(d)              | korva.transforma_hora_minuto             |
-- | KORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(m, a, d)| korva_mat.estoque_atual_almoxarifado     |
-- | KORVA_MAT.PKG_REQUISICAO_RESERVADO.          | korva_mat.pkg_requisicao_reservado__     |
-- |   SALDO_DISPONIVEL(m, a, d [, ano, numero])  |   saldo_disponivel (3 and 5 arguments)   |
-- | KORVA_MAT.PERMITE_ESTOQUE_NEGATIVO(m)        | korva_mat.permite_estoque_negativo       |
-- | KORVA_MAT.CUSTO_MEDIO(m, d, empresa)         | korva_mat.custo_medio                    |
-- | KORVA_MAT.CONSUMO_MEDIO(m, d)                | korva_mat.consumo_medio                  |
-- | KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.        | korva_mat.pkg_conta_corrente_estoque__   |
-- |   QUANTIDADE_CONVERTIDA(m, quantidade, un)   |   quantidade_convertida                  |
-- | KORVA_MAT.PKG_COTA_CONSUMO.COTA /            | korva_mat.pkg_cota_consumo__cota, ...    |
-- |   REQUISITADO / CONSUMIDO / SALDO_DISPONIVEL |   (over pkg_cota_consumo__figuras)       |
-- | KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS   | korva_fis.pkg_conta_contabil__           |
-- |                                              |   possui_filhos                          |
-- | KORVA_FRO.DESCRICAO_EQUIPAMENTO(codigo)      | korva_fro.descricao_equipamento          |
-- | KORVA_MAT.SAIDAS(m, de, ate, empresa)        | korva_mat.saidas                         |
-- | KORVA_MAT.PKG_SOLICITACAO_COMPRA.            | korva_mat.pkg_solicitacao_compra__       |
-- |   CONSUMO_MEDIO_TRIMESTRE /                  |   consumo_medio_trimestre,               |
-- |   QUANTIDADE_SOLICITACAO /                   |   quantidade_solicitacao,                |
-- |   VALOR_ULTIMA_COMPRA                        |   valor_ultima_compra                    |
-- | KORVA_MAT.PKG_ORDEM_COMPRA.                  | korva_mat.pkg_ordem_compra__             |
-- |   QUANTIDADE_PENDENTE(m, empresa)            |   quantidade_pendente                    |
--
-- Settings set with set_config(..., false) are undone when the transaction that set them rolls
-- back; Oracle's package variables are not. The module sets the company and the rights outside
-- any transaction, where the two agree.

-- The database users of the suite are members of this role; it holds their rights.
DO $$
BEGIN
    CREATE ROLE korva_usuarios NOLOGIN;
EXCEPTION
    WHEN duplicate_object OR unique_violation THEN
        NULL; -- created by another database of the cluster, or concurrently
END
$$;

-- ---------------------------------------------------------------------------------------
-- Session-private tables: each row belongs to the server process of the session that wrote
-- it. A process id is unique among live sessions, and a new session removes what a finished
-- one left under its id (korva.inicia_sessao).

CREATE TABLE IF NOT EXISTS korva.korva_session_linhas (
    sessao   integer DEFAULT pg_backend_pid() NOT NULL,
    name     varchar(100),
    c_value  varchar(4000),
    n_value  numeric
);
CREATE INDEX IF NOT EXISTS ix_korva_session_linhas ON korva.korva_session_linhas (sessao, name);
CREATE OR REPLACE VIEW korva.korva_session AS
SELECT name, c_value, n_value FROM korva.korva_session_linhas WHERE sessao = pg_backend_pid();

CREATE TABLE IF NOT EXISTS korva.clausula_in_linhas (
    sessao    integer DEFAULT pg_backend_pid() NOT NULL,
    chave     numeric(10),
    numero    numeric,
    data      timestamp(0),
    caracter  varchar(4000)
);
CREATE INDEX IF NOT EXISTS ix_clausula_in_linhas ON korva.clausula_in_linhas (sessao, chave);
CREATE OR REPLACE VIEW korva.clausula_in AS
SELECT chave, numero, data, caracter FROM korva.clausula_in_linhas WHERE sessao = pg_backend_pid();

CREATE TABLE IF NOT EXISTS korva_fis.inconsistencia_contabilizacao_linhas (
    sessao          integer DEFAULT pg_backend_pid() NOT NULL,
    codigo_empresa  numeric(4),
    data            timestamp(0),
    chave           varchar(100),
    especie         varchar(30),
    documento       varchar(60),
    descricao_erro  varchar(4000)
);
CREATE INDEX IF NOT EXISTS ix_inconsistencia_contabilizacao_linhas
    ON korva_fis.inconsistencia_contabilizacao_linhas (sessao);
CREATE OR REPLACE VIEW korva_fis.inconsistencia_contabilizacao AS
SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
  FROM korva_fis.inconsistencia_contabilizacao_linhas WHERE sessao = pg_backend_pid();

-- Run by every connection when it is prepared: what finished sessions left is removed.
CREATE OR REPLACE FUNCTION korva.inicia_sessao() RETURNS void
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = oracle, pg_catalog AS $$
DECLARE
    vivas integer[] := ARRAY(SELECT pid FROM pg_stat_activity WHERE pid IS NOT NULL);
BEGIN
    DELETE FROM korva.korva_session_linhas
     WHERE sessao = pg_backend_pid() OR sessao <> ALL (vivas);
    DELETE FROM korva.clausula_in_linhas
     WHERE sessao = pg_backend_pid() OR sessao <> ALL (vivas);
    DELETE FROM korva_fis.inconsistencia_contabilizacao_linhas
     WHERE sessao = pg_backend_pid() OR sessao <> ALL (vivas);
    PERFORM set_config('korva.empresa', '', false);
    PERFORM set_config('korva.direitos', '', false);
    PERFORM korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia();
END
$$;

-- ---------------------------------------------------------------------------------------
-- KORVA.PKG_KORVA

-- The setters and the inconsistency procedures change the session's state: inside a
-- read-only transaction (a filter's condition read through Query::setReadOnly) they refuse, as
-- the server refuses the read's own writes and nextval().
CREATE OR REPLACE FUNCTION korva.recusa_em_leitura(p_funcao text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('transaction_read_only') = 'on' THEN
        RAISE EXCEPTION '% não pode ser executada numa leitura somente de consulta.', p_funcao;
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('korva.empresa', true), '')::numeric
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva__set_empresa(p_empresa numeric) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM korva.recusa_em_leitura('KORVA.PKG_KORVA.SET_EMPRESA');
    IF p_empresa IS NOT NULL AND p_empresa <> trunc(p_empresa) THEN
        RAISE EXCEPTION 'Código de empresa inválido: ''%''.', p_empresa;
    END IF;
    PERFORM set_config('korva.empresa', coalesce(p_empresa::bigint::text, ''), false);
END
$$;

-- 'I', 'U' or 'D': 1 when the session may not insert, update, delete. Read once from
-- KORVA.DIREITO_USUARIO for the login; a user without a row may do everything.
CREATE OR REPLACE FUNCTION korva.pkg_korva__direito(p_qual text) RETURNS integer
    LANGUAGE plpgsql SECURITY DEFINER SET search_path = oracle, pg_catalog AS $$
DECLARE
    direitos text := current_setting('korva.direitos', true);
    linha record;
BEGIN
    IF coalesce(direitos, '') = '' THEN
        SELECT no_insert, no_update, no_delete INTO linha
          FROM korva.direito_usuario WHERE username = upper(session_user::text);
        IF FOUND THEN
            direitos := concat_ws(',',
                CASE WHEN coalesce(linha.no_insert, 0) <> 0 THEN 1 ELSE 0 END,
                CASE WHEN coalesce(linha.no_update, 0) <> 0 THEN 1 ELSE 0 END,
                CASE WHEN coalesce(linha.no_delete, 0) <> 0 THEN 1 ELSE 0 END);
        ELSE
            direitos := '0,0,0';
        END IF;
        PERFORM set_config('korva.direitos', direitos, false);
    END IF;
    RETURN split_part(direitos, ',', CASE p_qual WHEN 'I' THEN 1 WHEN 'U' THEN 2 ELSE 3 END)
           ::integer;
END
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_insert() RETURNS integer
    LANGUAGE sql AS $$ SELECT korva.pkg_korva__direito('I') $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_update() RETURNS integer
    LANGUAGE sql AS $$ SELECT korva.pkg_korva__direito('U') $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva__get_no_delete() RETURNS integer
    LANGUAGE sql AS $$ SELECT korva.pkg_korva__direito('D') $$;

CREATE OR REPLACE FUNCTION korva.pkg_korva__set_direitos(p_insert numeric, p_update numeric,
                                                         p_delete numeric) RETURNS void
    LANGUAGE sql AS $$
    SELECT korva.recusa_em_leitura('KORVA.PKG_KORVA.SET_DIREITOS');
    SELECT set_config('korva.direitos', concat_ws(',',
        CASE WHEN coalesce(p_insert, 0) <> 0 THEN 1 ELSE 0 END,
        CASE WHEN coalesce(p_update, 0) <> 0 THEN 1 ELSE 0 END,
        CASE WHEN coalesce(p_delete, 0) <> 0 THEN 1 ELSE 0 END), false);
    SELECT NULL::void;
$$;

-- Dates and numbers never pass through text settings: the backend fixes the formats.
CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void
    LANGUAGE sql AS $$ SELECT NULL::void $$;

-- ---------------------------------------------------------------------------------------
-- KORVA.PKG_ERRO.MENSAGEM_ERRO: the same rules and texts as userMessage (ErrorMessages.cpp).

-- KORVA_MAN__ORDEM_SERVICO, korva_man.ordem_servico or "ordem_servico" -> ORDEM_SERVICO.
CREATE OR REPLACE FUNCTION korva.pkg_erro__legivel(p_nome text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    nome text := replace(p_nome, '"', '');
BEGIN
    IF position('__' IN nome) > 0 THEN
        nome := substring(nome FROM '.*__(.*)$');
    END IF;
    IF position('.' IN nome) > 0 THEN
        nome := substring(nome FROM '.*\.(.*)$');
    END IF;
    RETURN upper(btrim(nome));
END
$$;

CREATE OR REPLACE FUNCTION korva.pkg_erro__legiveis(p_nomes text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT string_agg(korva.pkg_erro__legivel(parte), ', ' ORDER BY n)
      FROM unnest(string_to_array(p_nomes, ',')) WITH ORDINALITY AS p(parte, n)
     WHERE parte <> ''
$$;

CREATE OR REPLACE FUNCTION korva.pkg_erro__regra(p_regra text, p_tabela text) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN coalesce(p_tabela, '') = ''
                THEN format('O valor informado não é permitido pela regra %s.', p_regra)
                ELSE format('O valor informado não é permitido pela regra %s de %s.', p_regra,
                            korva.pkg_erro__legivel(p_tabela)) END
$$;

CREATE OR REPLACE FUNCTION korva.pkg_erro__mensagem_erro(p_texto text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    m text[];
    colunas text[];
    nomes text[];
    chave text[];
BEGIN
    IF p_texto IS NULL THEN
        RETURN NULL;
    END IF;
    -- Raised by the suite's own rules (raise_application_error, RAISE in triggers).
    m := regexp_match(p_texto, 'ORA-20\d{3}:[ \t]*([^\r\n]*)');
    IF m IS NOT NULL AND btrim(m[1]) <> '' THEN
        RETURN btrim(m[1]);
    END IF;
    -- SQLite
    m := regexp_match(p_texto, 'UNIQUE constraint failed: (\w+\.\w+(?:, \w+\.\w+)*)');
    IF m IS NOT NULL THEN
        colunas := string_to_array(m[1], ', ');
        SELECT array_agg(korva.pkg_erro__legivel(split_part(c, '.', 2)) ORDER BY n) INTO nomes
          FROM unnest(colunas) WITH ORDINALITY AS x(c, n);
        RETURN format('Já existe um registro com este valor em %s (%s).',
                      korva.pkg_erro__legivel(split_part(colunas[1], '.', 1)),
                      array_to_string(nomes, ', '));
    END IF;
    m := regexp_match(p_texto, 'UNIQUE constraint failed: index ''([^'']+)''');
    IF m IS NOT NULL THEN
        RETURN format('Já existe um registro com este valor (índice %s).',
                      korva.pkg_erro__legivel(m[1]));
    END IF;
    IF p_texto ~ 'FOREIGN KEY constraint failed' THEN
        RETURN 'Operação não permitida: o registro tem outros registros ligados a ele ou faz '
               'referência a um registro que não existe.';
    END IF;
    m := regexp_match(p_texto, 'NOT NULL constraint failed: (\w+)\.(\w+)');
    IF m IS NOT NULL THEN
        RETURN format('O campo %s de %s deve ser preenchido.', korva.pkg_erro__legivel(m[2]),
                      korva.pkg_erro__legivel(m[1]));
    END IF;
    m := regexp_match(p_texto, 'CHECK constraint failed: ([^\r\n]+)');
    IF m IS NOT NULL THEN
        RETURN korva.pkg_erro__regra(btrim(m[1]), NULL);
    END IF;
    IF p_texto ~ 'database is locked' THEN
        RETURN 'O banco de dados está ocupado com a gravação de outro usuário e nada foi gravado. Tente novamente em alguns instantes.';
    END IF;
    -- PostgreSQL names the constraint; the columns come in the DETAIL line when it was kept.
    m := regexp_match(p_texto, 'duplicate key value violates unique constraint "([^"]+)"');
    IF m IS NOT NULL THEN
        chave := regexp_match(p_texto, 'Key \(([^)]+)\)=');
        IF chave IS NOT NULL THEN
            RETURN format('Já existe um registro com este valor (%s).',
                          korva.pkg_erro__legiveis(chave[1]));
        END IF;
        RETURN format('Já existe um registro com este valor (restrição %s).',
                      korva.pkg_erro__legivel(m[1]));
    END IF;
    m := regexp_match(p_texto, 'update or delete on table "([^"]+)" violates foreign key '
                               'constraint "[^"]+" on table "([^"]+)"');
    IF m IS NOT NULL THEN
        RETURN format('O registro de %s não pode ser excluído ou alterado: existem registros '
                      'de %s ligados a ele.', korva.pkg_erro__legivel(m[1]),
                      korva.pkg_erro__legivel(m[2]));
    END IF;
    m := regexp_match(p_texto, 'insert or update on table "([^"]+)" violates foreign key '
                               'constraint');
    IF m IS NOT NULL THEN
        RETURN format('O registro de %s faz referência a um registro que não existe.',
                      korva.pkg_erro__legivel(m[1]));
    END IF;
    IF p_texto ~ 'violates foreign key constraint' THEN
        RETURN 'Operação não permitida: o registro tem outros registros ligados a ele ou faz '
               'referência a um registro que não existe.';
    END IF;
    m := regexp_match(p_texto, 'null value in column "([^"]+)"(?: of relation "([^"]+)")? '
                               'violates not-null constraint');
    IF m IS NOT NULL THEN
        IF m[2] IS NULL THEN
            RETURN format('O campo %s deve ser preenchido.', korva.pkg_erro__legivel(m[1]));
        END IF;
        RETURN format('O campo %s de %s deve ser preenchido.', korva.pkg_erro__legivel(m[1]),
                      korva.pkg_erro__legivel(m[2]));
    END IF;
    m := regexp_match(p_texto, '(?:new row for relation "([^"]+)" )?violates check '
                               'constraint "([^"]+)"');
    IF m IS NOT NULL THEN
        RETURN korva.pkg_erro__regra(korva.pkg_erro__legivel(m[2]), m[1]);
    END IF;
    RETURN p_texto;
END
$$;

-- ---------------------------------------------------------------------------------------
-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: inconsistencies found while posting to accounting,
-- kept pending in the session and written on request. The pending rows live in a pipe named
-- after the session, outside any transaction: the rollback of the failing work keeps them.

CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__registra(
    p_codigo_empresa numeric, p_data timestamp, p_chave text, p_especie text,
    p_documento text, p_descricao_erro text) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
    PERFORM korva.recusa_em_leitura('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA');
    PERFORM dbms_pipe.pack_message(json_build_array(p_codigo_empresa, p_data, p_chave,
                                                    p_especie, p_documento,
                                                    p_descricao_erro)::text);
    IF dbms_pipe.send_message(dbms_pipe.unique_session_name(), 0) <> 0 THEN
        RAISE EXCEPTION 'Não foi possível registrar a inconsistência contábil.';
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()
    RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    linha json;
BEGIN
    PERFORM korva.recusa_em_leitura('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA');
    WHILE dbms_pipe.receive_message(dbms_pipe.unique_session_name(), 0) = 0 LOOP
        linha := dbms_pipe.unpack_message_text()::json;
        INSERT INTO korva_fis.inconsistencia_contabilizacao
            (codigo_empresa, data, chave, especie, documento, descricao_erro)
        VALUES ((linha->>0)::numeric, (linha->>1)::timestamp, linha->>2, linha->>3,
                linha->>4, linha->>5);
    END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()
    RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM korva.recusa_em_leitura('KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA');
    PERFORM dbms_pipe.purge(dbms_pipe.unique_session_name());
END
$$;

-- ---------------------------------------------------------------------------------------
-- Service orders. The same rules as SqliteSuite.cpp.

-- A user with rows in KORVA.PERMISSAO_EMPRESA_USUARIO sees only those companies; a user
-- without any row sees every company. NULL is no company: 0.
CREATE OR REPLACE FUNCTION korva.permissao_empresa(p_empresa numeric) RETURNS integer
    LANGUAGE sql STABLE AS $$
    SELECT CASE
               WHEN p_empresa IS NULL THEN 0
               WHEN NOT EXISTS (SELECT 1 FROM korva.permissao_empresa_usuario
                                 WHERE username = upper(session_user::text)) THEN 1
               WHEN EXISTS (SELECT 1 FROM korva.permissao_empresa_usuario
                             WHERE username = upper(session_user::text)
                               AND codigo_empresa = p_empresa) THEN 1
               ELSE 0
           END
$$;

-- E when closed (DATA_ENCERRAMENTO set); else P when PRE_ENCERRADO = '1'; else F for a
-- standing order (NORMAL_FIXA = 'F'); else A when hours were booked on it (an item of a
-- service bulletin, KORVA_MAN.ITEM_BOLETIM_SERVICO, names the order); else N. A requisition
-- alone does not open an order. NULL for no such order.
CREATE OR REPLACE FUNCTION korva_man.situacao_os(p_ordem numeric) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT CASE
               WHEN o.data_encerramento IS NOT NULL THEN 'E'
               WHEN o.pre_encerrado = '1' THEN 'P'
               WHEN o.normal_fixa = 'F' THEN 'F'
               WHEN EXISTS (SELECT 1 FROM korva_man.item_boletim_servico i
                             WHERE i.sequencial_ordem_servico = o.sequencial_ordem_servico)
                   THEN 'A'
               ELSE 'N'
           END
      FROM korva_man.ordem_servico o
     WHERE o.sequencial_ordem_servico = p_ordem
$$;

-- The MAO_DE_OBRA of the order's labour lines in ID_ORDEM_SERV_MAO_OBRA order, joined with
-- ', '; NULL when it has none.
CREATE OR REPLACE FUNCTION korva_man.pkg_ordem_servico__concatena_mao_obra(p_ordem numeric)
    RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(mao_de_obra::text, ', ' ORDER BY id_ordem_serv_mao_obra)
      FROM korva_man.ordem_serv_mao_obra
     WHERE sequencial_ordem_servico = p_ordem
$$;

-- A fraction of a day (a stop time) as 'HH:MM', rounded to the nearest minute; at least two
-- digits of hours, more when there are more (27:30, 100:00), '-' before a negative one. NULL
-- stays NULL. (No lpad: it cuts a longer text.) One expression without FROM, so that the
-- planner inlines it into the list's statement instead of running a plan of its own per row.
CREATE OR REPLACE FUNCTION korva.converte_numero_em_horas(p_dias numeric) RETURNS text
    LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN round(p_dias * 1440) < 0 THEN '-' ELSE '' END
           || CASE WHEN abs(round(p_dias * 1440)::bigint) / 60 < 10 THEN '0' ELSE '' END
           || (abs(round(p_dias * 1440)::bigint) / 60)::text
           || ':' || CASE WHEN abs(round(p_dias * 1440)::bigint) % 60 < 10 THEN '0' ELSE '' END
           || (abs(round(p_dias * 1440)::bigint) % 60)::text
$$;

-- The time of day of a date that holds a duration (an estimated labour time) as whole
-- minutes, hours * 60 + minutes; seconds are dropped. NULL stays NULL.
CREATE OR REPLACE FUNCTION korva.transforma_hora_minuto(p_data timestamp) RETURNS integer
    LANGUAGE sql IMMUTABLE AS $$
    SELECT (extract(hour FROM p_data) * 60 + extract(minute FROM p_data))::integer
$$;

-- The user who opened an order: the database user when the insert leaves it empty, and a
-- write-back of an empty value (a row read before the insert filled it) keeps it.
CREATE OR REPLACE FUNCTION korva_man.tg_ordem_servico_usuario() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.usuario IS NULL THEN
        IF TG_OP = 'INSERT' THEN
            NEW.usuario := upper(session_user);
        ELSE
            NEW.usuario := OLD.usuario;
        END IF;
    END IF;
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS tg_ordem_servico_usuario ON korva_man.ordem_servico;
CREATE TRIGGER tg_ordem_servico_usuario
    BEFORE INSERT OR UPDATE OF usuario ON korva_man.ordem_servico
    FOR EACH ROW EXECUTE FUNCTION korva_man.tg_ordem_servico_usuario();

-- An equipment's four default keys and its recommendations row stay in step, whichever of the
-- two is written: the order record reads the first, the equipment exchange the second. Each
-- copy is written only when it differs, so the pair settles after one round.
CREATE OR REPLACE FUNCTION korva_man.tg_objeto_industria_recomendacoes() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM korva_man.recomendacoes
         WHERE sequencial_objeto_industria = OLD.sequencial_objeto_industria;
        RETURN OLD;
    END IF;
    INSERT INTO korva_man.recomendacoes AS r (sequencial_objeto_industria, sequencial_seguranca,
        sequencial_providencia, sequencial_prioridade, sequencial_risco)
    VALUES (NEW.sequencial_objeto_industria, NEW.sequencial_seguranca,
        NEW.sequencial_providencia, NEW.sequencial_prioridade, NEW.sequencial_risco)
    ON CONFLICT (sequencial_objeto_industria) DO UPDATE SET
        sequencial_seguranca = excluded.sequencial_seguranca,
        sequencial_providencia = excluded.sequencial_providencia,
        sequencial_prioridade = excluded.sequencial_prioridade,
        sequencial_risco = excluded.sequencial_risco
    WHERE (r.sequencial_seguranca, r.sequencial_providencia, r.sequencial_prioridade,
           r.sequencial_risco)
          IS DISTINCT FROM (excluded.sequencial_seguranca, excluded.sequencial_providencia,
                            excluded.sequencial_prioridade, excluded.sequencial_risco);
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS tg_objeto_industria_recomendacoes ON korva_man.objeto_industria;
CREATE TRIGGER tg_objeto_industria_recomendacoes
    AFTER INSERT OR UPDATE OF sequencial_seguranca, sequencial_providencia,
        sequencial_prioridade, sequencial_risco ON korva_man.objeto_industria
    FOR EACH ROW EXECUTE FUNCTION korva_man.tg_objeto_industria_recomendacoes();
DROP TRIGGER IF EXISTS tg_objeto_industria_recomendacoes_d ON korva_man.objeto_industria;
CREATE TRIGGER tg_objeto_industria_recomendacoes_d
    BEFORE DELETE ON korva_man.objeto_industria
    FOR EACH ROW EXECUTE FUNCTION korva_man.tg_objeto_industria_recomendacoes();

CREATE OR REPLACE FUNCTION korva_man.tg_recomendacoes_objeto() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    UPDATE korva_man.objeto_industria o SET sequencial_seguranca = NEW.sequencial_seguranca,
        sequencial_providencia = NEW.sequencial_providencia,
        sequencial_prioridade = NEW.sequencial_prioridade,
        sequencial_risco = NEW.sequencial_risco
     WHERE o.sequencial_objeto_industria = NEW.sequencial_objeto_industria
       AND (o.sequencial_seguranca, o.sequencial_providencia, o.sequencial_prioridade,
            o.sequencial_risco)
           IS DISTINCT FROM (NEW.sequencial_seguranca, NEW.sequencial_providencia,
                             NEW.sequencial_prioridade, NEW.sequencial_risco);
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS tg_recomendacoes_objeto ON korva_man.recomendacoes;
CREATE TRIGGER tg_recomendacoes_objeto
    AFTER INSERT OR UPDATE ON korva_man.recomendacoes
    FOR EACH ROW EXECUTE FUNCTION korva_man.tg_recomendacoes_objeto();

-- ---------------------------------------------------------------------------------------
-- Materials and stock. The same rules as SqliteSuite.cpp. "Through the day of d" means every
-- line dated before the day after d, so TRUNC(SYSDATE) and SYSDATE give the same figures.

-- The ledger's balance of the material in the stockroom through the day of p_data, entries
-- ('E') less issues ('S'); 0 without lines. NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.estoque_atual_almoxarifado(p_material numeric,
    p_almoxarifado numeric, p_data timestamp) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_almoxarifado IS NOT NULL
                     AND p_data IS NOT NULL THEN
           (SELECT coalesce(sum(CASE c.operacao WHEN 'E' THEN c.quantidade
                                                ELSE -c.quantidade END), 0)
              FROM korva_mat.conta_corrente_estoque c
             WHERE c.codigo_material = p_material AND c.codigo_almoxarifado = p_almoxarifado
               AND c.data_saldo < date_trunc('day', p_data) + interval '1 day') END
$$;

-- The stock through the day of p_data less what open requisitions reserve of it in the
-- stockroom (korva_mat.requisicao_reservado); the five-argument form leaves that requisition's
-- own reservation out. NULL when one of the first three is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_requisicao_reservado__saldo_disponivel(
    p_material numeric, p_almoxarifado numeric, p_data timestamp, p_ano numeric,
    p_numero numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT korva_mat.estoque_atual_almoxarifado(p_material, p_almoxarifado, p_data)
           - (SELECT coalesce(sum(r.quantidade), 0) FROM korva_mat.requisicao_reservado r
               WHERE r.codigo_material = p_material AND r.codigo_almoxarifado = p_almoxarifado
                 AND (r.ano_requisicao, r.numero_requisicao)
                     IS DISTINCT FROM (p_ano, p_numero))
$$;
CREATE OR REPLACE FUNCTION korva_mat.pkg_requisicao_reservado__saldo_disponivel(
    p_material numeric, p_almoxarifado numeric, p_data timestamp) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT korva_mat.pkg_requisicao_reservado__saldo_disponivel(p_material, p_almoxarifado,
                                                                 p_data, NULL, NULL)
$$;

-- The material's PERMITE_ESTOQUE_NEGATIVO, 1 when it may be issued beyond the available
-- stock; 0 for no such material.
CREATE OR REPLACE FUNCTION korva_mat.permite_estoque_negativo(p_material numeric)
    RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT m.permite_estoque_negativo FROM korva_mat.material m
                      WHERE m.codigo_material = p_material), 0)
$$;

-- The weighted average cost of the material's entries ('E' lines of the ledger, VALOR_TOTAL
-- over QUANTIDADE) in the company's stockrooms through the day of p_data; 0 without entries.
-- NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.custo_medio(p_material numeric, p_data timestamp,
    p_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_data IS NOT NULL
                     AND p_empresa IS NOT NULL THEN
           (SELECT CASE WHEN sum(c.quantidade) > 0 THEN sum(c.valor_total) / sum(c.quantidade)
                        ELSE 0 END
              FROM korva_mat.conta_corrente_estoque c
              JOIN korva_mat.almoxarifado a ON a.codigo_almoxarifado = c.codigo_almoxarifado
             WHERE c.codigo_material = p_material AND c.operacao = 'E'
               AND c.data_saldo < date_trunc('day', p_data) + interval '1 day'
               AND a.codigo_empresa = p_empresa) END
$$;

-- The average weekly issue of the material ('S' lines of the ledger, every stockroom) over the
-- twelve weeks that end with the day of p_data; 0 without issues. NULL when an argument is
-- NULL.
CREATE OR REPLACE FUNCTION korva_mat.consumo_medio(p_material numeric, p_data timestamp)
    RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_data IS NOT NULL THEN
           (SELECT coalesce(sum(c.quantidade), 0) / 12
              FROM korva_mat.conta_corrente_estoque c
             WHERE c.codigo_material = p_material AND c.operacao = 'S'
               AND c.data_saldo >= date_trunc('day', p_data) + interval '1 day'
                                   - interval '84 days'
               AND c.data_saldo < date_trunc('day', p_data) + interval '1 day') END
$$;

-- A quantity typed in a unit, in the material's own unit: unchanged in that unit, times the
-- FATOR_CONVERSAO of a korva_mat.unidade_equivalente unit; units compare in upper case without
-- blanks. NULL for a unit the material cannot be requested in, or a NULL argument.
CREATE OR REPLACE FUNCTION korva_mat.pkg_conta_corrente_estoque__quantidade_convertida(
    p_material numeric, p_quantidade numeric, p_unidade text) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT p_quantidade *
           CASE WHEN upper(btrim(m.codigo_unidade_medida)) = upper(btrim(p_unidade)) THEN 1
                ELSE (SELECT u.fator_conversao FROM korva_mat.unidade_equivalente u
                       WHERE u.codigo_material = m.codigo_material
                         AND upper(btrim(u.codigo_unidade_medida)) = upper(btrim(p_unidade)))
           END
      FROM korva_mat.material m
     WHERE m.codigo_material = p_material
$$;

-- 1 when another account names it as its parent (it takes no postings), else 0; NULL stays
-- NULL.
CREATE OR REPLACE FUNCTION korva_fis.pkg_conta_contabil__possui_filhos(p_conta numeric)
    RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_conta IS NULL THEN NULL
                WHEN EXISTS (SELECT 1 FROM korva_fis.conta_contabil c
                              WHERE c.codigo_conta_pai = p_conta) THEN 1
                ELSE 0 END
$$;

-- The fleet equipment's DESCRICAO; NULL for none.
CREATE OR REPLACE FUNCTION korva_fro.descricao_equipamento(p_codigo numeric) RETURNS text
    LANGUAGE sql STABLE AS $$
    SELECT e.descricao::text FROM korva_fro.equipamento e WHERE e.codigo_equipamento = p_codigo
$$;

-- KORVA_MAT.PKG_COTA_CONSUMO, each member (empresa, objeto_custo, material, ano, mes). The
-- period is that of the quota row (COTA_CONSUMO of the company, year, cost object and material)
-- holding month mes: TIPO_COTA 'M' the month, 'B' its two months, 'T' its quarter, 'S' its half
-- year, 'A' the year; a month without a quota row.
--   COTA: the row's QUANTIDADE, 0 without a row;
--   REQUISITADO: what the company's requisitions dated in the period reserve of the material
--     for the cost object (REQUISICAO_RESERVADO of their items), not yet issued;
--   CONSUMIDO: the issues to requisitions ('S' lines of species 'REQ') of the material charged
--     to the cost object in the company's stockrooms during the period;
--   SALDO_DISPONIVEL: COTA - REQUISITADO - CONSUMIDO.
-- NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_cota_consumo__figuras(p_empresa numeric,
    p_objeto numeric, p_material numeric, p_ano numeric, p_mes numeric,
    OUT cota numeric, OUT requisitado numeric, OUT consumido numeric)
    LANGUAGE plpgsql STABLE AS $$
DECLARE
    tipo text := 'M';
    meses integer;
    inicio timestamp;
    fim timestamp;
BEGIN
    IF p_empresa IS NULL OR p_objeto IS NULL OR p_material IS NULL OR p_ano IS NULL
       OR p_mes IS NULL THEN
        RETURN;
    END IF;
    IF p_mes < 1 OR p_mes > 12 OR p_ano < 1 OR p_ano > 9999 THEN
        RAISE EXCEPTION 'KORVA_MAT.PKG_COTA_CONSUMO: mês %/% inválido.', p_mes, p_ano;
    END IF;
    cota := 0;
    SELECT coalesce(c.tipo_cota, 'M'), c.quantidade INTO tipo, cota
      FROM korva_mat.cota_consumo c
     WHERE c.codigo_empresa = p_empresa AND c.codigo_objeto_custo = p_objeto
       AND c.codigo_material = p_material AND c.ano = p_ano;
    IF NOT FOUND THEN
        tipo := 'M';
        cota := 0;
    END IF;
    meses := CASE tipo WHEN 'B' THEN 2 WHEN 'T' THEN 3 WHEN 'S' THEN 6 WHEN 'A' THEN 12
                       ELSE 1 END;
    inicio := make_date(p_ano::integer, (trunc(p_mes)::integer - 1) / meses * meses + 1, 1);
    fim := inicio + make_interval(months => meses);
    SELECT coalesce(sum(rr.quantidade), 0) INTO requisitado
      FROM korva_mat.requisicao_reservado rr
      JOIN korva_mat.item_requisicao i ON i.ano_requisicao = rr.ano_requisicao
       AND i.numero_requisicao = rr.numero_requisicao AND i.codigo_material = rr.codigo_material
      JOIN korva_mat.requisicao r ON r.ano_requisicao = rr.ano_requisicao
       AND r.numero_requisicao = rr.numero_requisicao
     WHERE r.codigo_empresa = p_empresa AND i.codigo_objeto_custo = p_objeto
       AND rr.codigo_material = p_material AND r.data >= inicio AND r.data < fim;
    SELECT coalesce(sum(c.quantidade), 0) INTO consumido
      FROM korva_mat.conta_corrente_estoque c
      JOIN korva_mat.almoxarifado a ON a.codigo_almoxarifado = c.codigo_almoxarifado
     WHERE a.codigo_empresa = p_empresa AND c.codigo_objeto_custo = p_objeto
       AND c.codigo_material = p_material AND c.especie = 'REQ' AND c.operacao = 'S'
       AND c.data_saldo >= inicio AND c.data_saldo < fim;
END
$$;
CREATE OR REPLACE FUNCTION korva_mat.pkg_cota_consumo__cota(p_empresa numeric,
    p_objeto numeric, p_material numeric, p_ano numeric, p_mes numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT f.cota FROM korva_mat.pkg_cota_consumo__figuras(p_empresa, p_objeto, p_material,
                                                           p_ano, p_mes) f
$$;
CREATE OR REPLACE FUNCTION korva_mat.pkg_cota_consumo__requisitado(p_empresa numeric,
    p_objeto numeric, p_material numeric, p_ano numeric, p_mes numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT f.requisitado FROM korva_mat.pkg_cota_consumo__figuras(p_empresa, p_objeto,
                                                                  p_material, p_ano, p_mes) f
$$;
CREATE OR REPLACE FUNCTION korva_mat.pkg_cota_consumo__consumido(p_empresa numeric,
    p_objeto numeric, p_material numeric, p_ano numeric, p_mes numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT f.consumido FROM korva_mat.pkg_cota_consumo__figuras(p_empresa, p_objeto,
                                                                p_material, p_ano, p_mes) f
$$;
CREATE OR REPLACE FUNCTION korva_mat.pkg_cota_consumo__saldo_disponivel(p_empresa numeric,
    p_objeto numeric, p_material numeric, p_ano numeric, p_mes numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT f.cota - f.requisitado - f.consumido
      FROM korva_mat.pkg_cota_consumo__figuras(p_empresa, p_objeto, p_material, p_ano,
                                               p_mes) f
$$;

-- ---------------------------------------------------------------------------------------
-- Purchase requests and purchase orders. The same rules as SqliteSuite.cpp.

-- The material's issues ('S' lines of the ledger) in the company's stockrooms from the day of
-- p_de through the day of p_ate; 0 without issues. NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.saidas(p_material numeric, p_de timestamp,
    p_ate timestamp, p_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_de IS NOT NULL AND p_ate IS NOT NULL
                     AND p_empresa IS NOT NULL THEN
           (SELECT coalesce(sum(c.quantidade), 0)
              FROM korva_mat.conta_corrente_estoque c
              JOIN korva_mat.almoxarifado a ON a.codigo_almoxarifado = c.codigo_almoxarifado
             WHERE c.codigo_material = p_material AND c.operacao = 'S'
               AND c.data_saldo >= date_trunc('day', p_de)
               AND c.data_saldo < date_trunc('day', p_ate) + interval '1 day'
               AND a.codigo_empresa = p_empresa) END
$$;

-- The monthly average of the material's issues in the company's stockrooms (as SAIDAS) over
-- the three whole months before the month of p_data. NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_solicitacao_compra__consumo_medio_trimestre(
    p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_data IS NOT NULL
                     AND p_empresa IS NOT NULL THEN
           (SELECT coalesce(sum(c.quantidade), 0) / 3
              FROM korva_mat.conta_corrente_estoque c
              JOIN korva_mat.almoxarifado a ON a.codigo_almoxarifado = c.codigo_almoxarifado
             WHERE c.codigo_material = p_material AND c.operacao = 'S'
               AND c.data_saldo >= date_trunc('month', p_data) - interval '3 months'
               AND c.data_saldo < date_trunc('month', p_data)
               AND a.codigo_empresa = p_empresa) END
$$;

-- What is still requested of the material, the total of the pending-requests window for the
-- same arguments. The requests of the material, of the company and stockroom (0 or NULL: any),
-- approved or awaiting approval ('S', 'P'), without a purchase item (ID_ITEM_COMPRA), dated
-- through the day of p_data; then, by CONFIG_KORVA.UTILIZA_BAIXA_SOLICIT_COMPRA:
--   1: their quantities, less those of the requests written off (DATA_BAIXA) through that day;
--   0: the quantities of those without a purchase order (ORDEM_COMPRA of their ANO_PROCESSO
--      and NUMERO_PROCESSO), leaving out the request p_ano, p_numero itself.
-- 0 without requests; NULL when the material or the date is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_solicitacao_compra__quantidade_solicitacao(
    p_material numeric, p_almoxarifado numeric, p_empresa numeric, p_data timestamp,
    p_ano numeric, p_numero numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_data IS NOT NULL THEN
           (SELECT coalesce(sum(CASE WHEN cfg.utiliza_baixa_solicit_compra = 1 THEN
                                    s.quantidade
                                    - CASE WHEN s.data_baixa < date_trunc('day', p_data)
                                                               + interval '1 day'
                                           THEN s.quantidade ELSE 0 END
                                WHEN NOT EXISTS (
                                         SELECT 1 FROM korva_mat.ordem_compra o
                                          WHERE o.ano_ordem_compra = s.ano_processo
                                            AND o.numero_ordem_compra = s.numero_processo)
                                     AND (s.ano_solicitacao, s.numero_solicitacao)
                                         IS DISTINCT FROM (p_ano, p_numero)
                                THEN s.quantidade ELSE 0 END), 0)
              FROM korva_mat.solicitacao_compra s, korva.config_korva cfg
             WHERE s.codigo_material = p_material
               AND (coalesce(p_almoxarifado, 0) = 0 OR s.codigo_almoxarifado = p_almoxarifado)
               AND (coalesce(p_empresa, 0) = 0 OR s.codigo_empresa = p_empresa)
               AND s.aprovado IN ('S', 'P') AND s.id_item_compra IS NULL
               AND s.data < date_trunc('day', p_data) + interval '1 day') END
$$;

-- The unit price of the company's latest purchase of the material through the day of p_data:
-- VALOR_TOTAL over QUANTIDADE of the latest ledger entry of a purchase movement type
-- (CLASSIFICACAO 'C') in the company's stockrooms, the greatest key among entries of one
-- moment; 0 without purchases. NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_solicitacao_compra__valor_ultima_compra(
    p_material numeric, p_data timestamp, p_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_data IS NOT NULL
                     AND p_empresa IS NOT NULL THEN
           coalesce((SELECT CASE WHEN c.quantidade > 0 THEN c.valor_total / c.quantidade
                                 ELSE 0 END
                       FROM korva_mat.conta_corrente_estoque c
                       JOIN korva_mat.almoxarifado a
                         ON a.codigo_almoxarifado = c.codigo_almoxarifado
                       JOIN korva_mat.tipo_movimentacao t
                         ON t.codigo_tipo_movimentacao = c.codigo_tipo_movimentacao
                      WHERE c.codigo_material = p_material AND c.operacao = 'E'
                        AND t.classificacao = 'C'
                        AND c.data_saldo < date_trunc('day', p_data) + interval '1 day'
                        AND a.codigo_empresa = p_empresa
                      ORDER BY c.data_saldo DESC, c.id_conta_corrente_estoque DESC
                      LIMIT 1), 0) END
$$;

-- What the company's purchase orders not cancelled (DATA_CANCELAMENTO empty) still expect of
-- the material, each item's QUANTIDADE less QUANTIDADE_RECEBIDA (none when more was
-- received); 0 without orders. NULL when an argument is NULL.
CREATE OR REPLACE FUNCTION korva_mat.pkg_ordem_compra__quantidade_pendente(p_material numeric,
    p_empresa numeric) RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN p_material IS NOT NULL AND p_empresa IS NOT NULL THEN
           (SELECT coalesce(sum(greatest(i.quantidade - i.quantidade_recebida, 0)), 0)
              FROM korva_mat.item_ordem_compra i
              JOIN korva_mat.ordem_compra o ON o.ano_ordem_compra = i.ano_ordem_compra
               AND o.numero_ordem_compra = i.numero_ordem_compra
             WHERE i.codigo_material = p_material AND o.codigo_empresa = p_empresa
               AND o.data_cancelamento IS NULL) END
$$;

-- A requisition header: the database fills its surrogate key (korva_mat.sq_id_requisicao), its
-- creation stamp (the day and time, the database user) and ATENDIDA (0, open) when the insert
-- leaves them empty; values given stay.
CREATE OR REPLACE FUNCTION korva_mat.tg_requisicao_criacao() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.id_requisicao IS NULL THEN
        NEW.id_requisicao := nextval('korva_mat.sq_id_requisicao');
    END IF;
    NEW.data_criacao := coalesce(NEW.data_criacao, oracle.sysdate());
    NEW.usuario_criacao := coalesce(NEW.usuario_criacao, upper(session_user));
    NEW.atendida := coalesce(NEW.atendida, 0);
    RETURN NEW;
END
$$;
DROP TRIGGER IF EXISTS tg_requisicao_criacao ON korva_mat.requisicao;
CREATE TRIGGER tg_requisicao_criacao BEFORE INSERT ON korva_mat.requisicao
    FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_requisicao_criacao();

-- korva_mat.requisicao_reservado follows the items: an item of a requisition neither attended
-- (ATENDIDA 1) nor cancelled (DATA_CANCELAMENTO set) reserves, in its stockroom, what was
-- requested and not yet issued (QUANTIDADE_REQUISITADA - QUANTIDADE_RETIRADA) while that is
-- above 0; any other item reserves nothing. The reservation goes before its item's old row.
CREATE OR REPLACE FUNCTION korva_mat.reserva_itens(p_ano numeric, p_numero numeric,
    p_material numeric) RETURNS void
    LANGUAGE sql AS $$
    INSERT INTO korva_mat.requisicao_reservado (ano_requisicao, numero_requisicao,
        codigo_material, codigo_almoxarifado, quantidade)
    SELECT i.ano_requisicao, i.numero_requisicao, i.codigo_material, i.codigo_almoxarifado,
           coalesce(i.quantidade_requisitada, 0) - coalesce(i.quantidade_retirada, 0)
      FROM korva_mat.item_requisicao i
      JOIN korva_mat.requisicao r ON r.ano_requisicao = i.ano_requisicao
       AND r.numero_requisicao = i.numero_requisicao
     WHERE i.ano_requisicao = p_ano AND i.numero_requisicao = p_numero
       AND (p_material IS NULL OR i.codigo_material = p_material)
       AND coalesce(r.atendida, 0) <> 1 AND r.data_cancelamento IS NULL
       AND i.codigo_almoxarifado IS NOT NULL
       AND coalesce(i.quantidade_requisitada, 0) - coalesce(i.quantidade_retirada, 0) > 0
$$;

CREATE OR REPLACE FUNCTION korva_mat.tg_item_requisicao_reserva() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    IF TG_WHEN = 'BEFORE' THEN
        DELETE FROM korva_mat.requisicao_reservado
         WHERE ano_requisicao = OLD.ano_requisicao AND numero_requisicao = OLD.numero_requisicao
           AND codigo_material = OLD.codigo_material;
        IF TG_OP = 'DELETE' THEN
            RETURN OLD;
        END IF;
        RETURN NEW;
    END IF;
    PERFORM korva_mat.reserva_itens(NEW.ano_requisicao, NEW.numero_requisicao,
                                    NEW.codigo_material);
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS tg_item_requisicao_reserva_antes ON korva_mat.item_requisicao;
CREATE TRIGGER tg_item_requisicao_reserva_antes BEFORE UPDATE OR DELETE
    ON korva_mat.item_requisicao
    FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_item_requisicao_reserva();
DROP TRIGGER IF EXISTS tg_item_requisicao_reserva ON korva_mat.item_requisicao;
CREATE TRIGGER tg_item_requisicao_reserva AFTER INSERT OR UPDATE ON korva_mat.item_requisicao
    FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_item_requisicao_reserva();

-- Attending or cancelling a requisition releases what its items reserved; undoing it reserves
-- again.
CREATE OR REPLACE FUNCTION korva_mat.tg_requisicao_reserva() RETURNS trigger
    LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM korva_mat.requisicao_reservado
     WHERE ano_requisicao = NEW.ano_requisicao AND numero_requisicao = NEW.numero_requisicao;
    PERFORM korva_mat.reserva_itens(NEW.ano_requisicao, NEW.numero_requisicao, NULL);
    RETURN NULL;
END
$$;
DROP TRIGGER IF EXISTS tg_requisicao_reserva ON korva_mat.requisicao;
CREATE TRIGGER tg_requisicao_reserva AFTER UPDATE OF atendida, data_cancelamento
    ON korva_mat.requisicao
    FOR EACH ROW EXECUTE FUNCTION korva_mat.tg_requisicao_reserva();

-- Requisition numbers never repeat, whatever the year: the sequence is kept past every number
-- stored (requisitions written before it existed, or by another program).
SELECT setval('korva_mat.sq_numero_requisicao'::regclass, m.maior::bigint)
  FROM (SELECT max(numero_requisicao) AS maior FROM korva_mat.requisicao) m,
       korva_mat.sq_numero_requisicao s
 WHERE m.maior >= s.last_value;

-- ---------------------------------------------------------------------------------------
-- Rights of the suite's users.

DO $$
DECLARE
    esquema text;
BEGIN
    FOREACH esquema IN ARRAY ARRAY['korva', 'korva_man', 'korva_mat', 'korva_fis', 'korva_ger',
                                   'korva_rh', 'korva_fin', 'korva_fro'] LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO korva_usuarios', esquema);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I '
                       'TO korva_usuarios', esquema);
        EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %I TO korva_usuarios',
                       esquema);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO korva_usuarios',
                       esquema);
    END LOOP;
END
$$;
-- The session tables are reached only through their views; the users of a file database
-- and the installer's bookkeeping are not the users' business.
REVOKE ALL ON korva.korva_session_linhas, korva.clausula_in_linhas,
    korva_fis.inconsistencia_contabilizacao_linhas FROM korva_usuarios;
REVOKE ALL ON korva.usuario_banco FROM korva_usuarios;
REVOKE INSERT, UPDATE, DELETE ON korva.schema_version FROM korva_usuarios;

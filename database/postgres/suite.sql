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

CREATE OR REPLACE FUNCTION korva.pkg_korva__get_empresa() RETURNS numeric
    LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('korva.empresa', true), '')::numeric
$$;

CREATE OR REPLACE FUNCTION korva.pkg_korva__set_empresa(p_empresa numeric) RETURNS void
    LANGUAGE plpgsql AS $$
BEGIN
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

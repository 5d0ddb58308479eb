-- Triggers of a file database, in SQLite's own dialect (the schema scripts' translator has no
-- trigger bodies). Created after the schema scripts on every install; each must stay
-- idempotent.

-- The user who opened an order: the database user when the insert leaves it empty, and a
-- write-back of an empty value (a row read before the insert filled it) keeps it.
CREATE TRIGGER IF NOT EXISTS KORVA_MAN__TG_ORDEM_SERVICO_USUARIO_I
AFTER INSERT ON KORVA_MAN__ORDEM_SERVICO
WHEN NEW.USUARIO IS NULL
BEGIN
    UPDATE KORVA_MAN__ORDEM_SERVICO SET USUARIO = KORVA_USER()
     WHERE SEQUENCIAL_ORDEM_SERVICO = NEW.SEQUENCIAL_ORDEM_SERVICO;
END;
CREATE TRIGGER IF NOT EXISTS KORVA_MAN__TG_ORDEM_SERVICO_USUARIO_U
AFTER UPDATE OF USUARIO ON KORVA_MAN__ORDEM_SERVICO
WHEN NEW.USUARIO IS NULL AND OLD.USUARIO IS NOT NULL
BEGIN
    UPDATE KORVA_MAN__ORDEM_SERVICO SET USUARIO = OLD.USUARIO
     WHERE SEQUENCIAL_ORDEM_SERVICO = NEW.SEQUENCIAL_ORDEM_SERVICO;
END;

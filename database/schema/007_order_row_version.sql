-- An order's row version: a number the database sets one higher at every update of the row,
-- whoever writes it (a trigger on each backend: sqlite/triggers.sql, postgres/suite.sql). A
-- program that read the row compares it as read in its update, so that a save over a row
-- someone else stored meanwhile finds no row and stores nothing. Rows stored before start at 0.
ALTER TABLE KORVA_MAN.ORDEM_SERVICO ADD VERSAO_REGISTRO NUMBER DEFAULT 0 NOT NULL
/

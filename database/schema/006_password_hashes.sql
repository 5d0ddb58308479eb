-- The passwords of a file database are kept as libsodium's Argon2id string in SENHA_HASH
-- ("$argon2id$v=19$m=65536,t=2,p=1$salt$hash": the method, its cost and the salt travel with
-- the hash), and SENHA_SALT and ITERACOES stay empty. A row of the earlier kind keeps its
-- PBKDF2-HMAC-SHA256 hash (hex) with its salt (hex) and iteration count until the user's next
-- login stores the new kind. The table is rebuilt with its rows kept.
CREATE TABLE KORVA.USUARIO_BANCO_ANTIGO AS SELECT * FROM KORVA.USUARIO_BANCO
/
DROP TABLE KORVA.USUARIO_BANCO
/
CREATE TABLE KORVA.USUARIO_BANCO (
    USERNAME    VARCHAR2(30) NOT NULL,
    SENHA_SALT  VARCHAR2(64),
    SENHA_HASH  VARCHAR2(255) NOT NULL,
    ITERACOES   NUMBER(7),
    CONSTRAINT PK_USUARIO_BANCO PRIMARY KEY (USERNAME),
    CONSTRAINT CK_USUARIO_BANCO_ITERACOES CHECK (ITERACOES > 0),
    CONSTRAINT CK_USUARIO_BANCO_ESPECIE CHECK ((SENHA_SALT IS NULL AND ITERACOES IS NULL)
                                               OR (SENHA_SALT IS NOT NULL
                                                   AND ITERACOES IS NOT NULL))
)
/
INSERT INTO KORVA.USUARIO_BANCO (USERNAME, SENHA_SALT, SENHA_HASH, ITERACOES)
SELECT USERNAME, SENHA_SALT, SENHA_HASH, ITERACOES FROM KORVA.USUARIO_BANCO_ANTIGO
/
DROP TABLE KORVA.USUARIO_BANCO_ANTIGO
/

-- Open cash rows: the cash control looks them up and closes them in one
-- update among hundreds of thousands of closed ones. Empty STATUS is open.
CREATE INDEX IDX_CAIXA_OPEN ON CAIXA COMPUTED BY (IIF(STATUS = 1, 1, 0));
-- A cheque's bill is found by its number.
CREATE INDEX IDX_CONTASAPAGAR_N_DOC ON CONTASAPAGAR (N_DOC);
CREATE INDEX IDX_CONTASARECEBER_N_DOC ON CONTASARECEBER (N_DOC);

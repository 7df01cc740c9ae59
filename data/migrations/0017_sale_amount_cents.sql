-- Hundredths of the sale amounts the lists, their print and the best sellers
-- sum (TOTAL and COMISSAO1 of a sale; QUANT and VALOR_TOTAL of its lines),
-- so the database adds integers instead of reading every text. Filled by
-- trigger whatever program writes the texts; an empty text is 0; left empty
-- for any text but an optional minus and up to twelve digits with up to two
-- decimals once "R$", blanks and thousands dots are dropped: the sums read
-- those few texts as they always did.
ALTER TABLE PONTOVENDA ADD TOTAL_CENTS BIGINT, ADD COMISSAO1_CENTS BIGINT;
ALTER TABLE LISTAVENDA ADD QUANT_CENTS BIGINT, ADD VALOR_TOTAL_CENTS BIGINT;
CREATE TRIGGER PONTOVENDA_AMOUNT_CENTS FOR PONTOVENDA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.TOTAL IS DISTINCT FROM OLD.TOTAL
      OR CHAR_LENGTH(NEW.TOTAL) IS DISTINCT FROM CHAR_LENGTH(OLD.TOTAL)) THEN
    NEW.TOTAL_CENTS = CASE
      WHEN COALESCE(REPLACE(REPLACE(REPLACE(NEW.TOTAL, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
      WHEN REPLACE(REPLACE(REPLACE(NEW.TOTAL, 'R$', ''), ' ', ''), '.', '')
           SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
      THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(NEW.TOTAL, 'R$', ''), ' ', ''), '.', ''),
                             ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
    END; IF (INSERTING OR NEW.COMISSAO1 IS DISTINCT FROM OLD.COMISSAO1
      OR CHAR_LENGTH(NEW.COMISSAO1) IS DISTINCT FROM CHAR_LENGTH(OLD.COMISSAO1)) THEN
    NEW.COMISSAO1_CENTS = CASE
      WHEN COALESCE(REPLACE(REPLACE(REPLACE(NEW.COMISSAO1, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
      WHEN REPLACE(REPLACE(REPLACE(NEW.COMISSAO1, 'R$', ''), ' ', ''), '.', '')
           SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
      THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(NEW.COMISSAO1, 'R$', ''), ' ', ''), '.', ''),
                             ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
    END; END;
CREATE TRIGGER LISTAVENDA_AMOUNT_CENTS FOR LISTAVENDA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.QUANT IS DISTINCT FROM OLD.QUANT
      OR CHAR_LENGTH(NEW.QUANT) IS DISTINCT FROM CHAR_LENGTH(OLD.QUANT)) THEN
    NEW.QUANT_CENTS = CASE
      WHEN COALESCE(REPLACE(REPLACE(REPLACE(NEW.QUANT, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
      WHEN REPLACE(REPLACE(REPLACE(NEW.QUANT, 'R$', ''), ' ', ''), '.', '')
           SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
      THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(NEW.QUANT, 'R$', ''), ' ', ''), '.', ''),
                             ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
    END; IF (INSERTING OR NEW.VALOR_TOTAL IS DISTINCT FROM OLD.VALOR_TOTAL
      OR CHAR_LENGTH(NEW.VALOR_TOTAL) IS DISTINCT FROM CHAR_LENGTH(OLD.VALOR_TOTAL)) THEN
    NEW.VALOR_TOTAL_CENTS = CASE
      WHEN COALESCE(REPLACE(REPLACE(REPLACE(NEW.VALOR_TOTAL, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
      WHEN REPLACE(REPLACE(REPLACE(NEW.VALOR_TOTAL, 'R$', ''), ' ', ''), '.', '')
           SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
      THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(NEW.VALOR_TOTAL, 'R$', ''), ' ', ''), '.', ''),
                             ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
    END; END;
UPDATE PONTOVENDA SET
  TOTAL_CENTS = CASE
    WHEN COALESCE(REPLACE(REPLACE(REPLACE(TOTAL, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
    WHEN REPLACE(REPLACE(REPLACE(TOTAL, 'R$', ''), ' ', ''), '.', '')
         SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
    THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(TOTAL, 'R$', ''), ' ', ''), '.', ''),
                           ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
  END,
  COMISSAO1_CENTS = CASE
    WHEN COALESCE(REPLACE(REPLACE(REPLACE(COMISSAO1, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
    WHEN REPLACE(REPLACE(REPLACE(COMISSAO1, 'R$', ''), ' ', ''), '.', '')
         SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
    THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(COMISSAO1, 'R$', ''), ' ', ''), '.', ''),
                           ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
  END;
UPDATE LISTAVENDA SET
  QUANT_CENTS = CASE
    WHEN COALESCE(REPLACE(REPLACE(REPLACE(QUANT, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
    WHEN REPLACE(REPLACE(REPLACE(QUANT, 'R$', ''), ' ', ''), '.', '')
         SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
    THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(QUANT, 'R$', ''), ' ', ''), '.', ''),
                           ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
  END,
  VALOR_TOTAL_CENTS = CASE
    WHEN COALESCE(REPLACE(REPLACE(REPLACE(VALOR_TOTAL, 'R$', ''), ' ', ''), '.', ''), '') = '' THEN 0
    WHEN REPLACE(REPLACE(REPLACE(VALOR_TOTAL, 'R$', ''), ' ', ''), '.', '')
         SIMILAR TO '\-?[0-9]{1,12}(,[0-9]{1,2})?' ESCAPE '\'
    THEN CAST(CAST(REPLACE(REPLACE(REPLACE(REPLACE(VALOR_TOTAL, 'R$', ''), ' ', ''), '.', ''),
                           ',', '.') AS NUMERIC(18, 2)) * 100 AS BIGINT)
  END;

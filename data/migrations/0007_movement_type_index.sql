-- The movement history filters the log by type and date range, and its type
-- list reads the distinct types: both walk this index instead of the table.
CREATE INDEX IDX_ACOMPANHAMENTO_TIPO_DT ON ACOMPANHAMENTO (TIPO, DT_FILTRO);

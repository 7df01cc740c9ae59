-- The quick sale list shows the newest day texts first: it walks this index
-- instead of sorting every sale of its type before the first screen.
CREATE DESCENDING INDEX IDX_PONTOVENDA_DT_SAIDA_DESC ON PONTOVENDA (DT_SAIDA, STATUS);

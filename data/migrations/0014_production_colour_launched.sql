-- Pieces of a production colour line already put into stock, so the
-- transfers offered next time are only what was received since.
ALTER TABLE COR_OP ADD LANCADO_ESTOQUE INTEGER;

-- Pieces of a reference line already put into stock, so pressing the launch
-- again adds only what was received since.
ALTER TABLE REF_OP ADD LANCADO_ESTOQUE INTEGER;
-- The one row of the pool's total, which every change of the pool locks
-- first, so two operations sending the same new colour make one pool row.
INSERT INTO ALL_OP_CORTE (ID, TOTAL) SELECT 1, '0' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM ALL_OP_CORTE);

-- The bills lists show one status (open or paid) in due-date order: they walk
-- this index and read only the rows on screen, instead of sorting the tens of
-- thousands of paid bills before the first one is shown.
CREATE INDEX IDX_CONTASAPAGAR_STATUS_VENC ON CONTASAPAGAR (STATUS, VENC);
CREATE INDEX IDX_CONTASARECEBER_STATUS_VENC ON CONTASARECEBER (STATUS, VENC);

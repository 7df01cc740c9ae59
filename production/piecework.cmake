# Employee piece-work production: its windows and operations.
set(SC_PIECEWORK_SOURCES)

# Employee piece-work production: its windows and operations.
set(SC_PIECEWORK_SOURCES
    pieceworknames.h
    pieceworkdatasets.cpp pieceworkdatasets.h
    pieceworkdata.cpp pieceworkdata.h
    pieceworkprints.cpp pieceworkprints.h
    pieceworkcompanions.cpp pieceworkcompanions.h
    producaofuncwindow.cpp producaofuncwindow.h
    pieceworkdemo.cpp pieceworkdemo.h)

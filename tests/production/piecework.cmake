# Tests of the employee piece-work production.
sc_add_test(tst_piecework SOURCES tst_piecework.cpp tst_pieceworkfixture.h)
sc_add_test(tst_producaofunc SOURCES tst_producaofunc.cpp tst_pieceworkfixture.h
    LINK productionfixture)
sc_add_test(tst_pieceworkconcurrency SOURCES tst_pieceworkconcurrency.cpp tst_pieceworkfixture.h
    LABELS server)

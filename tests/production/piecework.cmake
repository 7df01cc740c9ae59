# Tests of the employee piece-work production.
sc_add_test(tst_piecework SOURCES tst_piecework.cpp tst_pieceworkfixture.h)

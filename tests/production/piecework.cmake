# Tests of the employee piece-work production.

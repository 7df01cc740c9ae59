#pragma once
// Precompiled for the core library: the heavy Qt headers almost every file uses.
#include <QtCore>
#include <QtGui>
#include <QtWidgets>

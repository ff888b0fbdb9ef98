// Qt's own headers, which make up most of what every test compiles: parsed
// once for all tests. QtTest stays out: its headers read the test's own
// folder macros, which differ from test to test and would spoil the parse.
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtWidgets>

// A fixture for the widget guard's own test: the four includes marked "caught"
// must be reported, the others must pass.
#pragma once

#include <QtWidgets/QWidget>      // caught: module path
#include <QWidget>                // caught: class header
# include "qlabel.h"              // caught: lower-case header, quoted, spaced
#include <QtWidgets>              // caught: the whole module

#include <QString>                // Core
#include <QtCore/QObject>         // Core by module path
#include <QAction>                // Gui (QtWidgets has qaction.h too)
#include <qaction.h>              // Gui's own header of the same name
#include "widgets/local_widget.h" // a project header
// #include <QPushButton>          (a comment, not an include)

#pragma once

#include "app/screens/about/AboutFormContent.h"

#include <QCoroTask>

class QWidget;

// The state and identity the about box reads.
struct AboutFormOptions
{
    QString applicationTitle;
    QString twoLineTitle;
    // The start-up sequence has ended (the update indicator is shown then, outside a store
    // install) and the home page was built (the indicator may check then).
    bool appInitialized = false;
    bool homePageBuilt = false;
};

// The about box over a transparent veil that a click outside closes; its "OK" closes it too.
// Completes when it has closed. A request while the box is shown does nothing. The box marks
// a dialog as shown while it is open (it is not in the dialog registry).
QCoro::Task<void> ShowAboutForm(QWidget *context, AboutFormOptions options);
// Whether the about box is shown.
bool aboutFormOpen();

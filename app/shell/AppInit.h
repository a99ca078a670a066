#pragma once

#include <QCoroTask>

// The identity step of the start-up: sets the application identity from the running
// executable's version (AppIdentity) and registers the nine dialog identifiers with the
// dialog registry, in their order.
QCoro::Task<void> init();

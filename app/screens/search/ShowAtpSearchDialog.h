#pragma once

#include "common/desktop/modal/ModalDialogReturn.h"

#include <qcoro/qcorotask.h>

class QWidget;

// The URSSAF search dialog ("Recherche d'informations sur les demandes de paiements"),
// registered as "payment_request_search" while it is open. The settings are read again when
// it opens, so that the period choices and the period message follow the current user file.
// Completes, once closed, with close and id -1 however it ends. Its "Fermer" asks the shell to
// rebuild and the dashboard to reload its figures (a search may have changed stored
// requests); its close icon does not.
QCoro::Task<ModalDialogReturn> ShowAtpSearchDialog(QWidget *context);

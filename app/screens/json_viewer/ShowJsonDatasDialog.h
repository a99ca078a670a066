#pragma once

#include "app/screens/common/ScreenDialog.h"

class FileDialogService;
class JsonDatasCustomForm;
class QWidget;

// The JSON viewer ("Données Json transmises à l'Urssaf"): shows `text` with a close button and
// a "save" bar button that asks where to save it (proposing `name` followed by ".json") and
// writes it there; a failed write shows an error, and the viewer stays open after a save. It
// is not registered in the dialog registry and completes with the initial record (close,
// visibility true, text "", id -1) whatever the user did. Nothing is shown when `context` is
// null. `fileDialogs` (the platform's installed service when null) must outlive the dialog.
ScreenDialog<JsonDatasCustomForm> openJsonDatasDialog(QWidget *context, const QString &text,
                                                      const QString &name,
                                                      FileDialogService *fileDialogs = nullptr);
QCoro::Task<ModalDialogReturn> ShowJsonDatasDialog(QWidget *context, const QString &text,
                                                   const QString &name,
                                                   FileDialogService *fileDialogs = nullptr);

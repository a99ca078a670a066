#pragma once

#include <QIdentityProxyModel>

// The size, type and date columns of the toolkit's own file dialog written as the application
// writes: in its locale (QLocale()), a folder's type in French. The toolkit writes them in the
// system's locale ("12/16/26 7:48 PM", "184 bytes") and leaves "Folder" untranslated. The other
// columns and roles pass through.
class FileDialogColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

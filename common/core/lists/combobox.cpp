#include "common/core/lists/combobox.h"

#include "common/core/sql/sqlite.h"

#include <QDebug>

#include <exception>

dataComboboxItemList &combobox::list()
{
    static dataComboboxItemList entries;
    return entries;
}

bool combobox::loadAsync()
{
    try {
        const QList<RowMap> rows = sqlite::connection().query(
            QStringLiteral("SELECT * FROM [COMBODATA] WHERE Deleted=0 AND IdFile=-1"));
        Q_UNUSED(rows);
        return true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "combobox.loadAsync() => ERROR: " << error.what();
        return false;
    }
}

#include "common/administration/SapRequestStatus.h"

#include "common/administration/SapRequestStatusHelper.h"
#include "common/core/lists/ReferenceFile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString chosenFolder;

} // namespace

QString SapRequestStatus::folder()
{
    if (!chosenFolder.isEmpty())
        return chosenFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void SapRequestStatus::setFolder(const QString &folder)
{
    chosenFolder = folder;
}

QString SapRequestStatus::filePath()
{
    const QString relative = QStringLiteral("ressources/json/statut_demande.json");
    const QString base = folder();
    return base.isEmpty() ? relative : QDir(base).filePath(relative);
}

bool SapRequestStatus::load(QString *error)
{
    _items.clear();
    return ReferenceFile::loadPlainFile(
        filePath(), "SapRequestStatus.load",
        [this](const JsonObjectView &object) {
            _items.append(SapRequestStatusHelper::fromObject(object));
        },
        error, [this](qsizetype estimate) { _items.reserve(estimate); });
}

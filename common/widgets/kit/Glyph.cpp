#include "common/widgets/kit/Glyph.h"

#include <QDebug>
#include <QFontDatabase>

#include <algorithm>

QString Glyph::text() const
{
    const char32_t cp[1] = {codePoint};
    return QString::fromUcs4(cp, 1);
}

namespace IconFonts {

namespace {
struct FontFile
{
    IconFamily family;
    const char *path;
    QString loadedFamily;
};

FontFile g_fonts[] = {
    {IconFamily::material, ":/kit/fonts/MaterialIcons-Regular.ttf", {}},
    {IconFamily::fontAwesome, ":/kit/fonts/fontawesome-webfont.ttf", {}},
};

FontFile &entry(IconFamily family)
{
    return *std::find_if(std::begin(g_fonts), std::end(g_fonts),
                         [family](const FontFile &f) { return f.family == family; });
}
} // namespace

bool ensureLoaded()
{
    static const bool loaded = [] {
        bool ok = true;
        for (FontFile &file : g_fonts) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file.path));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id < 0 || families.isEmpty()) {
                qWarning() << "IconFonts.ensureLoaded: cannot load" << file.path;
                ok = false;
                continue;
            }
            file.loadedFamily = families.first();
        }
        return ok;
    }();
    return loaded;
}

QString familyName(IconFamily family)
{
    ensureLoaded();
    return entry(family).loadedFamily;
}

QFont font(IconFamily family, qreal pixelSize)
{
    QFont f(familyName(family));
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString resourcePath(IconFamily family)
{
    return QString::fromLatin1(entry(family).path);
}

} // namespace IconFonts

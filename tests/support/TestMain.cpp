#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

// Sanitizer defaults for every test program: stop on the first report, and ignore the leaks
// that system libraries keep for the whole process (fonts, D-Bus, graphics drivers).
extern "C" const char *__asan_default_options()
{
    return "halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n"
           "leak:libglib-2.0\n"
           "leak:libgobject-2.0\n"
           "leak:libgio-2.0\n"
           "leak:libsecret-1\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Core\n"
           "leak:libQt6Widgets\n"
           "leak:libQt6Network\n"
           "leak:libQt6DBus\n"
           "leak:libEGL\n"
           "leak:libGLX\n";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

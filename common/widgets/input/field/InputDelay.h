#pragma once

#include <functional>

class QObject;

namespace kit {
// Runs `action` once, `ms` later on the kit clock, unless `context` is gone by then. The
// delays of the input controls are never cancelled: each action checks what it acts on.
void delayed(QObject *context, int ms, std::function<void()> action);
} // namespace kit

#pragma once

#include <QPointF>

#include <functional>

class CustomModalDialog;
class QWidget;
class UrssafTestServer;

// Points ApiAccess at the URSSAF stand-in with its credentials and a token valid for an hour,
// as a connected session holds it.
void connectApiAccess(const UrssafTestServer &server);
// Drops the URSSAF token (the connection check then fails).
void disconnectApiAccess();

// Makes the top route the active window, so that focus changes reach its widgets as they
// reach a user's.
void activateTopRouteWindow();
// The frame on top; null when the top route holds no frame.
CustomModalDialog *topFrame();
// Presses and releases the left button at `at`, as a click arrives.
void clickAt(QWidget *widget, QPointF at);
// Runs the event loop, deferred deletions included, until `done` holds or `ms` have passed.
bool waitUntil(const std::function<bool()> &done, int ms);

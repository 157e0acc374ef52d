#pragma once
// What the embedded browser needs from the process before and after the
// application object exists.
class QWebEngineProfile;

// Call in main() before the QApplication is made. The browser engine shares its
// OpenGL context with the application, and its renderer sandbox cannot start
// under root, so it is switched off there. Without a display (offscreen
// platform) the engine is kept off the GPU.
void prepareBrowserEnvironment();

// The one profile every browser control of the program uses, so a login made in
// one control (its cookies) serves the others, as it does in the system browser.
// Made on first use, owned by the application object.
QWebEngineProfile* browserProfile();

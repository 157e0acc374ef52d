#pragma once
// The start's update check, asked in the background: the download host is asked for its
// latest version as soon as the splash stands, the relay for its confirmation once a new
// tens version is offered. Nothing of the start waits for either. A confirmation that
// comes while the splash still holds the login back takes the start over for the update;
// an answer that comes after the login has been handed over is only what the update
// button, the notices and the login's notice prompt read from then on.
class TForm3;

// Sends the version question; the splash's start.
void askLatestVersionAtStart();
// The housekeeping window takes the version learned (now, or when it comes) into its
// latestVersion; from `housekeepingDone` on, the answer may also take the start over.
void takeLatestVersion(TForm3* window, bool housekeepingDone);
// Drops the questions still in flight (the housekeeping window goes).
void dropStartQuestions();
// Until the start's questions have been answered.
bool startQuestionsPending();

#pragma once
// Waiting on the view's thread for a worker that may be inside a message it sent to this thread's
// windows (a remote command, a generator record, a meter copy): the wait answers such sent messages,
// so the worker can go on to its end. Posted messages stay queued.
#include <functional>

// Returns once done() is true, looking every stepMs milliseconds.
void WaitAnsweringSentMessages(const std::function<bool()>& done, unsigned stepMs = 2);

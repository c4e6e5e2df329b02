#pragma once
// SDL wakes its waiting event loop by sending a message to one of its windows over a second
// connection of its own. A wake-up that reaches the server after that window was destroyed (the
// loop woke for another event meanwhile and closed the window) fails with BadWindow, and Xlib's
// default handler ends the process with that error when SDL closes the connection. Kept apart
// from our headers: Xlib's names (Font, Window, None, ...) clash with ours.

// Before SDL starts: SDL keeps the handler it finds, chains to it and puts it back when it ends.
// From then on a BadWindow error of a sent event is ignored; any other error goes to the
// handler that was in place before.
void ignoreLateWakeupErrors();

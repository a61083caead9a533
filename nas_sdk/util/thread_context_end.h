#pragma once

// Ends the context that WorkerContext::current() made for the calling thread (none where one was
// installed), with everything it holds. The program calls it on its main thread before the
// application object goes, while the other workers' loops still take the calls that end them;
// the next WorkerContext::current() makes a fresh context.
void endThreadContext();

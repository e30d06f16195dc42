#pragma once

class OWHttpRequest;

// Lets go of a transfer, perhaps from inside one of its own callbacks: its delegate is cleared,
// it is cancelled, it goes on a later turn, and the pointer is cleared. Nothing for none.
void releaseTransfer(OWHttpRequest *&request);

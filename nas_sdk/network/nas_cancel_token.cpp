/*
 * Latches a token as cancelled; the flag is set before the signal, so a slot calling cancel()
 * again returns at once.
 */
#include "nas_sdk/network/nas_cancel_token.h"

void NasCancelToken::cancel()
{
    if (cancelled_) {
        return;
    }
    cancelled_ = true;
    emit cancelled();
}

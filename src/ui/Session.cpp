/*
 * Provides the one shared session, created on first use.
 */
#include "Session.h"

Session &Session::i()
{
    static Session session;
    return session;
}

/*
 * Sets the done flag before emitting finished(), so a completion from a handler is ignored.
 */
#include "DialogReply.h"

void DialogReply::finish(const QVariant &answer)
{
    if (m_done)
        return;
    m_done = true;
    m_answer = answer;
    emit finished();
}

void DialogReply::dismiss()
{
    if (m_done)
        return;
    m_done = true;
    emit finished();
}

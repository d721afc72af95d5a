/*
 * Holds the sample rate and a list of client pointers, and tells each client of an accepted rate
 * change along with the rate it replaced.
 */
#include "Stk.h"

#include <algorithm>

namespace stk
{
void Stk::setSampleRate (double newRate)
{
    if (newRate > 0.0 && newRate != sampleRate)
    {
        // The old rate is kept before the overwrite so each client can compare the two.
        const double oldRate = sampleRate;
        sampleRate = newRate;
        for (auto* client : clients)
            client->sampleRateChanged (newRate, oldRate);
    }
    // This runs on every call, including a rejected or unchanged rate.
    rateDivisor = 1;
}

void Stk::addClient (DSPClient* client)
{
    // A client added twice stays listed once, so it hears each change once.
    if (std::find (clients.begin(), clients.end(), client) == clients.end())
        clients.push_back (client);
}

void Stk::removeClient (DSPClient* client)
{
    clients.erase (std::remove (clients.begin(), clients.end(), client), clients.end());
}
} // namespace stk

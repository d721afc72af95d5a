#pragma once

// The sample-rate holder that the saturators' DC blockers read, and the interface through which
// a rate change is announced to them.

#include <vector>

namespace stk
{
class Stk;

class DSPClient
{
public:
    virtual ~DSPClient() = default;
    virtual void sampleRateChanged (double newRate, double oldRate) {}
};

class Stk
{
public:
    double getSampleRate() const noexcept { return sampleRate; }
    unsigned int getRateDivisor() const noexcept { return rateDivisor; }

    // A positive rate that differs from the stored one is stored and announced to every client.
    void setSampleRate (double newRate);

    void addClient (DSPClient* client);
    void removeClient (DSPClient* client);

private:
    double sampleRate = 44100.0;
    unsigned int rateDivisor = 1;
    std::vector<DSPClient*> clients;
};
} // namespace stk

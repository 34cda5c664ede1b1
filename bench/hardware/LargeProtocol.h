#pragma once

#include <QByteArray>

// A protocol of the size a long experiment reaches: every kind of channel,
// internal arrays, a four-sensor serial port, and `trialTypes` trial types
// of `functionsPerTrialType` functions each, spread over plain, IF, FOR and
// nested blocks, using every function of the library, a stimulus and a
// Transfert per trial type.
QByteArray largeProtocol(int trialTypes, int functionsPerTrialType);

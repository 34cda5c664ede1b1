#pragma once

#include <QByteArray>

// A protocol of the size a long experiment reaches: every kind of channel
// (as many as one process can transfer), internal arrays, a two-sensor
// serial port, and `trialTypes` trial types of `functionsPerTrialType`
// functions each, spread over plain, IF, FOR and nested blocks, using every
// function of the library, a stimulus and a Transfert per trial type. Every
// binding is one the function's code can take, so each program is one the
// ADbasic compiler accepts.
QByteArray largeProtocol(int trialTypes, int functionsPerTrialType);

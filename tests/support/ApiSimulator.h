#pragma once

#include "SimulatorProcess.h"

namespace veritam::test {

/// The API simulator running on a free loopback port over a state of the portal
/// simulator's form, with the program's API address (VERITAM_API_URL) pointed at it. The
/// key it takes is "klic-api" unless the state's "api" says otherwise.
class ApiSimulator : public SimulatorProcess {
public:
    explicit ApiSimulator(const QJsonObject& state);
    QString base() const;
};

} // namespace veritam::test

/*
 * Starts the API simulator and sets VERITAM_API_URL to its loopback base address, so the program's
 * API address is the simulator.
 */
#include "ApiSimulator.h"

namespace veritam::test {

ApiSimulator::ApiSimulator(const QJsonObject& state)
    : SimulatorProcess(QStringLiteral("veritam-api-sim"), state) {
    qputenv("VERITAM_API_URL", base().toUtf8());
}

QString ApiSimulator::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

} // namespace veritam::test

#include "samples.h"

namespace vantorel::Main {

void RecordSampleList(const QString& /*programFolder*/) {}

}  // namespace vantorel::Main

#pragma once

namespace harness {

void runExportChecks();
void runQuickPatchChecks();

}  // namespace harness

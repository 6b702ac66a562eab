/*
 * Looks on disk at each call, so a data file removed during the run is noticed.
 */
#include "core/app/RuntimeAppService.h"

#include "platform/base/path.h"

bool CRuntimeAppService::IsSourceMediaPresent() const {
  return !m_app.m_dataFilePath.empty() && lvx::base::GetFileId(m_app.m_dataFilePath).has_value();
}

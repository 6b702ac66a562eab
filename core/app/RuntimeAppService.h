#pragma once
// The application object as the document's service: app/ makes one on the application object
// and hands it down with the services (CRuntimeServices::application), so that nothing below
// reaches the application object through a global.

#include "core/app/RuntimeApp.h"
#include "core/document/RuntimeServices.h"

class CRuntimeAppService final : public IRuntimeApplication {
 public:
  explicit CRuntimeAppService(CRuntimeApp& app) : m_app(app) {}

  std::string GetExecutableTitle() const override { return m_app.GetExecutableTitle(); }
  std::string GetExecutablePath() const override { return m_app.GetExecutablePath(); }
  const std::vector<std::string>& GetCommandLine() const override { return m_app.GetCommandLine(); }
  const std::string& GetOpenPath() const override { return m_app.m_openPath; }
  bool IsSourceMediaPresent() const override;
  void SettleSoundStart(bool playsSound) override { m_app.SettleSoundStart(playsSound); }
  bool IsSoundAvailable() override { return m_app.IsSoundAvailable(); }
  bool PeekSoundAvailable() override { return m_app.PeekSoundAvailable(); }

 private:
  CRuntimeApp& m_app;
};

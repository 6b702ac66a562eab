/*
 * Reads and writes the front of a project stream in memory: header, project info, then the event
 * list. The reader and the seed maker use the same serialize calls in the same order, so seeds are
 * laid out as the reader expects. One seed comes from an untouched writer, the other from one with
 * menus, scripts and events filled in.
 */
#include "tests/support/ProjectWriter.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/app/SerialClasses.h"
#include "platform/serial/archive.h"

namespace lvx::test {

bool ReadProjectHeadAndEvents(const std::uint8_t* data, std::size_t size, std::string* error) {
  return ReadArchiveBytes(
      data, size,
      [](CArchive& ar) {
        // Loaded into locals and dropped, since the result is only whether the bytes parse.
        CProjectStreamHeader header;
        CLumivexProjectInfo info;
        SerializeProjectHead(ar, header, info);
        CKTEventList events;
        lvx::serial::SerializeObList(ar, events);
      },
      error);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ProjectStreamSeeds() {
  // The head and the events through one archive, so that class indexes run on.
  auto seed = [](ProjectWriter& writer, CKTEventList& events) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    SerializeProjectHead(ar, writer.m_header, writer.m_info);
    lvx::serial::SerializeObList(ar, events);
    return file.Detach();
  };
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
  {
    ProjectWriter writer;
    CKTEventList none;
    seeds.emplace_back("defaults", seed(writer, none));
  }
  {
    ProjectWriter writer;
    writer.m_header.m_startupScript = "Page.Jump(\"Two\")";
    writer.m_info.m_title = "Men\xC3\xBC \xE6\x97\xA5";  // UTF-16 on storing
    writer.m_info.m_bgMusic.m_tracks = {"a.ogg", "b.ogg"};
    writer.m_info.m_actionPlugins = {"Plugin.lmd"};
    writer.m_info.m_menuManager.m_hasMenuBar = 1;
    auto file = std::make_unique<CKTMenuItem>();
    file->m_text = "&File";
    auto open = std::make_unique<CKTMenuItem>();
    open->m_text = "Open\tCtrl+O";
    // Moved in before its parent moves into the menu, since file is empty after that.
    file->m_subItems.push_back(std::move(open));
    writer.m_info.m_menuManager.m_items.push_back(std::move(file));
    writer.m_info.SetToolTipStyle(2);
    CKTEventList events;
    events.push_back(std::make_unique<CKTEvent>("On Click", "x = 1", ""));
    // 300 characters do not fit a one-byte length, so this script needs a longer length form.
    events.push_back(std::make_unique<CKTEvent>("On Timer", std::string(300, '-'), "number e_ID"));
    seeds.emplace_back("menus_and_events", seed(writer, events));
  }
  return seeds;
}

}  // namespace lvx::test

// A temporary prefix for builds: master descriptions read from object text, a host
// that records what a build shows, and helpers to read back what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/config_io.h"
#include "base/exception.h"
#include "compress/packed_stream.h"
#include "datasrc/register_datasrc.h"
#include "install/file_item.h"
#include "install/install_fixture.h"
#include "message_of.h"
#include "platform/pe_image.h"
#include "run/builder/cd_rom.h"
#include "run/builder/install_manager.h"

namespace run::testing {

class TRecordingHost : public IConvertHost {
public:
  void ShowText(const std::string &text) override { Texts.push_back(text); }
  void Step() override { ++Steps; }
  std::vector<std::string> Texts;
  int Steps = 0;
};

class MasterTest : public InstallTest {
protected:
  void SetUp() override {
    InstallTest::SetUp();
    RegisterDataSourceClasses();
    OnAdjustInstaller = nullptr;
  }
  void TearDown() override {
    OnAdjustInstaller = nullptr;
    InstallTest::TearDown();
  }

  static std::unique_ptr<TInstallManager> ReadMaster(const std::string &text) {
    TReadOnlyMemoryStream stream(text.data(), text.size());
    return ReadObjectAs<TInstallManager>(stream);
  }

  // The CD whose Descr is descr.
  static TRunCDRom *FindCD(TInstallManager &builder, const std::string &descr) {
    for (TComponent *c : builder.CDRomManager().ComponentList())
      if (auto *cd = dynamic_cast<TRunCDRom *>(c); cd && cd->Descr == descr) return cd;
    return nullptr;
  }

  // Checks the master and builds the CD named descr, as a host does.
  void Build(TInstallManager &builder, const std::string &descr) {
    OnAdjustInstaller = [descr](TInstallManager &m) { m.CDRom = FindCD(m, descr); };
    builder.Host = &Host;
    builder.BeforeExecute();
    builder.Execute();
  }

  // A run configuration as the run driver reads it, plain or framed.
  static std::unique_ptr<TFilesManager> ReadConfig(const std::string &path) {
    std::unique_ptr<TStream> stream = OpenPackedFile(path);
    return TFilesManager::CreateFromStream(*stream, path);
  }

  static std::vector<std::string> Paths(const TComponent &parent) {
    std::vector<std::string> paths;
    for (TComponent *c : parent.ComponentList())
      if (auto *item = dynamic_cast<TFileItem *>(c)) paths.push_back(item->Path);
    return paths;
  }

  // A product line of two viewers, three applications and two CDs: "Course A"
  // carries the notebook (5), instance 7 and the lesson lists; "Course B" one
  // instance of the dictionary and a file of its own.
  static std::string SampleMaster() {
    return OnDisk(R"(object Builder: TInstallManager
  SourcePrgPath = 'C:\Src\'
  DestPrgPath = 'C:\CD\Prg\'
  CDRomPrgSubPath = 'Prg\'
  ConfigFileName = 'C:\CD\run.cfg'
  object Lists: TFileListManager
    object Common: TFileList
      Files.Strings = ('Data\common.txt' 'Prg\Viewer.exe' 'Prg\Speech.dll')
    end
    object Lessons: TFileList
      Files.Strings = ('@Common' 'Data\lessons.grp')
    end
  end
  object TFilesManager
    object TDatumValue
      Path = 'Data\common.txt'
    end
    object TDatumValue
      Path = 'Prg\Viewer.exe'
    end
    object TVersionValue
      Path = 'Prg\Speech.dll'
      Flags = [fg_SingleNotCompress]
    end
    object TFileGroup
      Path = 'Data\lessons.grp'
      object TDatumValue
        Path = 'Data\l1.txt'
      end
      object TDatumValue
        Path = 'Data\l2.txt'
        Flags = [fg_GroupItemCompress]
      end
    end
    object TDatumValue
      Path = 'Data\dict.txt'
    end
  end
  object TViewerManager
    object Reader: TRunViewer
      ProgId = 'Oru.Reader'
      ExePath = 'Prg\Viewer.exe'
      Options = [ro_InstallMediaPlayer]
      ShortDescr = 'Reader'
      LangsTxt = 'CZ=Czech,EN=English'
      Lang = 'EN'
      Langs = 'CZ,EN'
      object Course: TRunData
        Descr = 'English course'
        Path = 'Course\'
        object TRunDataInstance
          Id = 5
        end
        object TRunDataInstance
          Id = 7
          Lang = 'CZ'
        end
      end
    end
    object Lexicon: TRunViewer
      ProgId = 'Oru.Lexicon'
      ExePath = 'Prg\Lexicon.exe'
      Options = [ro_InstallDirectX]
      ShortDescr = 'Lexicon'
      object Dict: TRunData
        Descr = 'Dictionary'
        object TRunDataInstance
          Id = 12
          Langs = 'EN,DE'
        end
      end
    end
  end
  object TCDRomManager
    object CDA: TRunCDRom
      MediumId = 'ORU_A'
      Descr = 'Course A'
      Instances.SaveBinary = False
      Instances.StringList = ('5' '7')
      Files.Strings = ('@Lessons')
    end
    object CDB: TRunCDRom
      MediumId = 'ORU_B'
      Descr = 'Course B'
      Instances.SaveBinary = False
      Instances.StringList = ('12')
      Files.Strings = ('Data\dict.txt')
      PrgSubPath = 'Dict\'
      DestPrgPath = 'C:\CDB\Dict\'
      ConfigFileName = 'C:\CDB\run.cfg'
    end
  end
end
)");
  }

  // The source files of SampleMaster; the dll carries the version 4.2.0.10.
  void PutSampleSources() {
    Put(Source + "Data\\common.txt", std::string(3000, 'c'), Packed(2020, 1, 2));
    Put(Source + "Prg\\Viewer.exe", "MZ viewer", Packed(2020, 1, 3));
    Put(Source + "Prg\\Speech.dll", PeImage(false, VersionBlock(4, 2, 0, 10)), Packed(2020, 1, 4));
    Put(Source + "Data\\l1.txt", "lesson one", Packed(2020, 1, 5));
    Put(Source + "Data\\l2.txt", std::string(5000, 'l'), Packed(2020, 1, 6));
    Put(Source + "Data\\dict.txt", "dictionary", Packed(2020, 1, 7));
  }

  const std::string Source = OnDisk("C:\\Src\\");
  TRecordingHost Host;
};

// The sample master read into Builder, with its sources in place.
class SampleMasterTest : public MasterTest {
protected:
  void SetUp() override {
    MasterTest::SetUp();
    PutSampleSources();
    Builder = ReadMaster(SampleMaster());
  }
  void TearDown() override {
    Builder.reset();
    MasterTest::TearDown();
  }
  std::unique_ptr<TInstallManager> Builder;
};

} // namespace run::testing

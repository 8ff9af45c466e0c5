// The other side of the save-file interop test: the runtime's own binary formatter reads a
// state.s that Gridhaven wrote and prints every member, and writes a DataHolder from a
// description so that Gridhaven can read it back.
//
//   mono Gridhaven.exe read FILE          prints the record, one fact per line
//   mono Gridhaven.exe write TEXT FILE    builds the record from such lines and serializes it
//
// Line format (shared with save_interop.cpp): "<member> <key...> <value>"; gift keys are the
// hex of their UTF-8 bytes so no console encoding can touch them. "levelStars <Section> -"
// records a section whose level map exists (it may be empty). "#fill-and-clear <member>" (write
// only) fills a dictionary and clears it again, so it is written with an empty KeyValuePairs;
// "#fill-and-clear levelStars <Section>" does that to a section's level map.

using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

public enum LevelType { Building = 0, Garden = 1, Mining = 2, Factory = 3, Science = 4 }

[Serializable]
public class DataHolder {
  public Dictionary<LevelType, int> maxLevelOpen;
  public Dictionary<LevelType, bool> isSectionOpen;
  public Dictionary<LevelType, int> achievementUnlocked;
  public Dictionary<LevelType, Dictionary<int, int>> levelStars;
  public Dictionary<string, bool> gift;
  public int hearts;
  public int score;
  public bool tutorial;
  public bool intro;
  public int inviteCounter;
  public int likeCounter;
  public int supportCounter;
  public int freeHint;
  public TimeSpan regenHeartsTimer;
  public DateTime shopAccess;
  public DateTime moreStepAndTimeAccess;
  public DateTime lastSaveTime;
}

public static class SaveProbe {
  static string Hex(string s) {
    var sb = new StringBuilder();
    foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
    return sb.ToString();
  }

  static string Unhex(string hex) {
    if (hex == "-") return "";
    var bytes = new byte[hex.Length / 2];
    for (int i = 0; i < bytes.Length; i++) bytes[i] = Convert.ToByte(hex.Substring(2 * i, 2), 16);
    return Encoding.UTF8.GetString(bytes);
  }

  static string B(bool b) { return b ? "true" : "false"; }

  static void Print(DataHolder h, TextWriter o) {
    if (h.maxLevelOpen == null || h.isSectionOpen == null || h.achievementUnlocked == null || h.levelStars == null ||
        h.gift == null)
      throw new Exception("a dictionary member is null");
    foreach (var kv in h.maxLevelOpen) o.WriteLine("maxLevelOpen {0} {1}", kv.Key, kv.Value);
    foreach (var kv in h.isSectionOpen) o.WriteLine("isSectionOpen {0} {1}", kv.Key, B(kv.Value));
    foreach (var kv in h.achievementUnlocked) o.WriteLine("achievementUnlocked {0} {1}", kv.Key, kv.Value);
    foreach (var kv in h.levelStars) {
      o.WriteLine("levelStars {0} -", kv.Key);
      foreach (var s in kv.Value) o.WriteLine("levelStars {0} {1} {2}", kv.Key, s.Key, s.Value);
    }
    foreach (var kv in h.gift) o.WriteLine("gift {0} {1}", kv.Key.Length == 0 ? "-" : Hex(kv.Key), B(kv.Value));
    o.WriteLine("hearts {0}", h.hearts);
    o.WriteLine("score {0}", h.score);
    o.WriteLine("tutorial {0}", B(h.tutorial));
    o.WriteLine("intro {0}", B(h.intro));
    o.WriteLine("inviteCounter {0}", h.inviteCounter);
    o.WriteLine("likeCounter {0}", h.likeCounter);
    o.WriteLine("supportCounter {0}", h.supportCounter);
    o.WriteLine("freeHint {0}", h.freeHint);
    o.WriteLine("regenHeartsTimer {0}", h.regenHeartsTimer.Ticks);
    o.WriteLine("shopAccess {0} {1}", h.shopAccess.Ticks, h.shopAccess.Kind);
    o.WriteLine("moreStepAndTimeAccess {0} {1}", h.moreStepAndTimeAccess.Ticks, h.moreStepAndTimeAccess.Kind);
    o.WriteLine("lastSaveTime {0} {1}", h.lastSaveTime.Ticks, h.lastSaveTime.Kind);
  }

  static LevelType Section(string name) { return (LevelType)Enum.Parse(typeof(LevelType), name); }

  static DateTime Date(string ticks, string kind) {
    return new DateTime(long.Parse(ticks), (DateTimeKind)Enum.Parse(typeof(DateTimeKind), kind));
  }

  static DataHolder Build(string[] lines) {
    var h = new DataHolder {
      maxLevelOpen = new Dictionary<LevelType, int>(),
      isSectionOpen = new Dictionary<LevelType, bool>(),
      achievementUnlocked = new Dictionary<LevelType, int>(),
      levelStars = new Dictionary<LevelType, Dictionary<int, int>>(),
      gift = new Dictionary<string, bool>(),
    };
    foreach (string line in lines) {
      if (line.Trim().Length == 0) continue;
      string[] f = line.Split(' ');
      switch (f[0]) {
        case "#fill-and-clear":
          if (f[1] == "isSectionOpen") { h.isSectionOpen[LevelType.Mining] = true; h.isSectionOpen.Clear(); }
          else if (f[1] == "gift") { h.gift["x"] = true; h.gift.Clear(); }
          else if (f[1] == "levelStars") {
            var stars = new Dictionary<int, int>();
            stars[0] = 1;
            stars.Clear();
            h.levelStars.Add(Section(f[2]), stars);
          }
          else throw new Exception("cannot fill and clear " + f[1]);
          break;
        case "maxLevelOpen": h.maxLevelOpen.Add(Section(f[1]), int.Parse(f[2])); break;
        case "isSectionOpen": h.isSectionOpen.Add(Section(f[1]), bool.Parse(f[2])); break;
        case "achievementUnlocked": h.achievementUnlocked.Add(Section(f[1]), int.Parse(f[2])); break;
        case "levelStars":
          if (!h.levelStars.ContainsKey(Section(f[1]))) h.levelStars.Add(Section(f[1]), new Dictionary<int, int>());
          if (f[2] != "-") h.levelStars[Section(f[1])].Add(int.Parse(f[2]), int.Parse(f[3]));
          break;
        case "gift": h.gift.Add(Unhex(f[1]), bool.Parse(f[2])); break;
        case "hearts": h.hearts = int.Parse(f[1]); break;
        case "score": h.score = int.Parse(f[1]); break;
        case "tutorial": h.tutorial = bool.Parse(f[1]); break;
        case "intro": h.intro = bool.Parse(f[1]); break;
        case "inviteCounter": h.inviteCounter = int.Parse(f[1]); break;
        case "likeCounter": h.likeCounter = int.Parse(f[1]); break;
        case "supportCounter": h.supportCounter = int.Parse(f[1]); break;
        case "freeHint": h.freeHint = int.Parse(f[1]); break;
        case "regenHeartsTimer": h.regenHeartsTimer = new TimeSpan(long.Parse(f[1])); break;
        case "shopAccess": h.shopAccess = Date(f[1], f[2]); break;
        case "moreStepAndTimeAccess": h.moreStepAndTimeAccess = Date(f[1], f[2]); break;
        case "lastSaveTime": h.lastSaveTime = Date(f[1], f[2]); break;
        default: throw new Exception("unknown line: " + line);
      }
    }
    return h;
  }

  public static int Main(string[] args) {
    try {
      var formatter = new BinaryFormatter();
      if (args.Length == 2 && args[0] == "read") {
        using (var file = File.OpenRead(args[1])) {
          var holder = (DataHolder)formatter.Deserialize(file);
          if (file.Position != file.Length) throw new Exception("bytes left after the record");
          Print(holder, Console.Out);
        }
        return 0;
      }
      if (args.Length == 3 && args[0] == "write") {
        DataHolder holder = Build(File.ReadAllLines(args[1], Encoding.UTF8));
        using (var file = File.Create(args[2])) formatter.Serialize(file, holder);
        return 0;
      }
      Console.Error.WriteLine("usage: read FILE | write TEXT FILE");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine("SaveProbe: " + e);
      return 1;
    }
  }
}

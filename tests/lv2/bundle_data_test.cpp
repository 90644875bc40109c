// The bundle's data as hosts read it through liblilv: the factory presets restored onto an
// instance, the licence, maintainer, version and description, and the stereo plug-in's port
// groups.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/presets/presets.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

#include "tests/lv2/lilv_host.h"

namespace lv2test {
namespace {

// The URID map a host hands lilv to read presets.
class UridMap {
 public:
  // The C struct keeps the address of this object as its handle, so the map must stay where it is
  // and outlive whatever uses it.
  UridMap() : map_{this, Map} {}
  LV2_URID_Map* get() { return &map_; }

 private:
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    std::map<std::string, LV2_URID>& ids = static_cast<UridMap*>(handle)->ids_;
    // A known URI keeps its first id, since emplace leaves an existing entry alone. New ids count
    // up from 1, because LV2 reserves 0 for no id.
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
  }
  std::map<std::string, LV2_URID> ids_;
  LV2_URID_Map map_;
};

// A node's value as a string, or "" for none; frees the node.
std::string Text(LilvNode* node) {
  // The text is copied before the node is freed, as the characters belong to the node.
  const std::string text = node == nullptr ? "" : lilv_node_as_string(node);
  lilv_node_free(node);
  return text;
}

// Reads the first value a plug-in has for a property, or an empty string if there is none. Further
// values are ignored.
std::string Value(const LilvPlugin* plugin, const char* property) {
  LilvNode* predicate = lilv_new_uri(World(), property);
  LilvNodes* values = lilv_plugin_get_value(plugin, predicate);
  lilv_node_free(predicate);
  const std::string text =
      values == nullptr ? "" : lilv_node_as_string(lilv_nodes_get_first(values));
  // Freed only after the copy above, because the string returned by lilv lives inside the
  // collection.
  lilv_nodes_free(values);
  return text;
}

// The control values one preset must set, found by its label. Bypass is not among them, since a
// preset is expected to leave it alone.
struct Preset {
  std::string label;
  float factor;
  float taps;
  float mode;
};

const std::vector<Preset>& FactoryPresets() {
  static const std::vector<Preset> presets = {{"Half rate", 2, 64, 0},
                                              {"Quarter rate, held", 4, 64, 0},
                                              {"An eighth of the rate, smooth", 8, 256, 1},
                                              {"Crunchy: 16 taps at factor 16", 16, 16, 0}};
  return presets;
}

// Each preset, restored through lilv onto an instance, sets its three controls and leaves the
// bypass as it was; the plug-in then runs at the preset's rate.
TEST(BundleData, EachFactoryPresetRestoresItsControls) {
  UridMap map;
  for (const char* uri : {kMonoUri, kStereoUri}) {
    SCOPED_TRACE(uri);
    const LilvPlugin* plugin = FindPlugin(uri);
    ASSERT_NE(plugin, nullptr);
    LilvNode* presetClass = lilv_new_uri(World(), LV2_PRESETS__Preset);
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    lilv_node_free(presetClass);
    std::map<std::string, const LilvNode*> byLabel;
    LILV_FOREACH(nodes, i, related) {
      const LilvNode* preset = lilv_nodes_get(related, i);
      // Relating a preset to a plug-in does not load the preset's own data; without this call its
      // label could not be read.
      lilv_world_load_resource(World(), preset);
      LilvNode* label = lilv_new_uri(World(), LILV_NS_RDFS "label");
      // The map keeps pointers to nodes owned by the related collection, which is why that is
      // freed only after all presets have been tried. Two presets with the same label would share
      // one entry and make the size check fail.
      byLabel[Text(lilv_world_get(World(), preset, label, nullptr))] = preset;
      lilv_node_free(label);
    }
    EXPECT_EQ(byLabel.size(), FactoryPresets().size());
    for (const Preset& expected : FactoryPresets()) {
      SCOPED_TRACE(expected.label);
      // Checked first because the map's index operator below would quietly add a null node for an
      // unknown label.
      ASSERT_EQ(byLabel.count(expected.label), 1u);
      LilvState* state = lilv_state_new_from_world(World(), map.get(), byLabel[expected.label]);
      ASSERT_NE(state, nullptr);
      // The state owns its URI node and Text frees what it is given, so Text gets a duplicate.
      EXPECT_EQ(Text(lilv_node_duplicate(lilv_state_get_plugin_uri(state))), uri);
      PluginHost host(uri, Worker::kBetweenRuns);
      ASSERT_TRUE(host.IsLoaded());
      // Set to 0 before restoring, so a preset that touched this control would be caught by the
      // check on it below.
      host.Set("enabled", 0.0f);
      lilv_state_restore(
          state, nullptr,
          [](const char* symbol, void* user, const void* value, uint32_t size, uint32_t type) {
            // Controls here are floats, so a value of any other size is skipped. The lambda
            // captures nothing, which lets it serve as a C callback; the host arrives through the
            // user pointer.
            if (size == sizeof(float)) {
              static_cast<PluginHost*>(user)->Set(symbol, *static_cast<const float*>(value));
            }
            (void)type;
          },
          &host, 0, nullptr);
      lilv_state_free(state);
      EXPECT_EQ(host.Get("factor"), expected.factor);
      EXPECT_EQ(host.Get("taps"), expected.taps);
      EXPECT_EQ(host.Get("mode"), expected.mode);
      EXPECT_EQ(host.Get("enabled"), 0.0f);
      host.Activate();
      // The rate is an output port, so the plug-in has to run before it can be read. At 48000 Hz,
      // factor 2 gives 24000 and factor 16 gives 3000.
      host.Run(64);
      EXPECT_EQ(host.Get("rate"), 48000.0f / expected.factor);
    }
    lilv_nodes_free(related);
  }
}

// What packagers and hosts read: the MIT licence, the maintainer's name, the version from the
// project's one (an even minor, as LV2 asks of a release) and a short
// description.
TEST(BundleData, LicenceMaintainerVersionAndDescription) {
  for (const char* uri : {kMonoUri, kStereoUri}) {
    SCOPED_TRACE(uri);
    const LilvPlugin* plugin = FindPlugin(uri);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(Value(plugin, "http://usefulinc.com/ns/doap#license"),
              "http://opensource.org/licenses/MIT");
    // lilv returns a new node for the author's name, and Text frees it.
    EXPECT_EQ(Text(lilv_plugin_get_author_name(plugin)), "The Vantrell developers");
    // The bundle's numbers are compared with the ones compiled into the test, so the two cannot
    // drift apart unnoticed.
    EXPECT_EQ(Value(plugin, LV2_CORE__minorVersion), std::to_string(VANTRELL_VERSION_MINOR));
    EXPECT_EQ(Value(plugin, LV2_CORE__microVersion), std::to_string(VANTRELL_VERSION_PATCH));
    EXPECT_EQ(VANTRELL_VERSION_MINOR % 2, 0);
    // Looks for the phrase anywhere in the description, so the wording around it may change.
    EXPECT_NE(Value(plugin, "http://usefulinc.com/ns/doap#shortdesc").find("Sample-rate reduction"),
              std::string::npos);
  }
}

// The stereo pairs are groups hosts route as one: the main input and output, left and right.
TEST(BundleData, TheStereoPluginsPairsAreItsMainStereoGroups) {
  const LilvPlugin* plugin = FindPlugin(kStereoUri);
  ASSERT_NE(plugin, nullptr);
  // The plug-in names its main groups by URI. These two strings are then the groups its ports must
  // belong to.
  const std::string in = Value(plugin, LV2_PORT_GROUPS__mainInput);
  const std::string out = Value(plugin, LV2_PORT_GROUPS__mainOutput);
  ASSERT_FALSE(in.empty());
  ASSERT_FALSE(out.empty());
  LilvNode* group = lilv_new_uri(World(), LV2_PORT_GROUPS__group);
  LilvNode* designation = lilv_new_uri(World(), LV2_CORE__designation);
  LilvNode* type = lilv_new_uri(World(), LILV_NS_RDF "type");
  LilvNode* stereo = lilv_new_uri(World(), LV2_PORT_GROUPS__StereoGroup);
  for (const std::string& g : {in, out}) {
    LilvNode* node = lilv_new_uri(World(), g.c_str());
    // Asks whether the loaded data declares the group to be a stereo group; being named as the
    // main input or output is not enough.
    EXPECT_TRUE(lilv_world_ask(World(), node, type, stereo)) << g;
    lilv_node_free(node);
  }
  // What one port must state about itself: its symbol, the group it belongs to and its side within
  // that group.
  struct Member {
    const char* symbol;
    std::string group;
    const char* designation;
  };
  for (const Member& m :
       {Member{"in_l", in, LV2_PORT_GROUPS__left}, Member{"in_r", in, LV2_PORT_GROUPS__right},
        Member{"out_l", out, LV2_PORT_GROUPS__left},
        Member{"out_r", out, LV2_PORT_GROUPS__right}}) {
    LilvNode* symbol = lilv_new_string(World(), m.symbol);
    // Ports are found by symbol, so their order in the plug-in does not matter here.
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
    lilv_node_free(symbol);
    ASSERT_NE(port, nullptr) << m.symbol;
    LilvNodes* groups = lilv_port_get_value(plugin, port, group);
    LilvNodes* designations = lilv_port_get_value(plugin, port, designation);
    // Null means the port lacks the property; stopping here keeps the reads below from asking for
    // the first of nothing.
    ASSERT_NE(groups, nullptr) << m.symbol;
    ASSERT_NE(designations, nullptr) << m.symbol;
    EXPECT_EQ(lilv_node_as_string(lilv_nodes_get_first(groups)), m.group) << m.symbol;
    EXPECT_STREQ(lilv_node_as_string(lilv_nodes_get_first(designations)), m.designation);
    lilv_nodes_free(groups);
    lilv_nodes_free(designations);
  }
  // These nodes were used for each port in the loop, so they are freed only once it is done.
  for (LilvNode* node : {group, designation, type, stereo})
    lilv_node_free(node);
}

}  // namespace
}  // namespace lv2test

// The tutorial's stage objects: TutStage_01 .. TutStage_25 (stage id = class
// number - 1) and the independent stage IndepTutStage_01. Fields are set by
// the scene; each class overrides what its stage does at start, at the end of
// its fade in, per page tap, at the close and at the end of its fade out.
// "Panel closed" below is NavigationManager.isClosedGamePanel at that moment.
#pragma once

#include <array>
#include <vector>

#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"
#include "engine/tween.h"
#include "game/tutorial/TutorialLogic.h"

using TutRect = engine::Ref<engine::RectTransform>;
using TutObj = engine::Ref<engine::Object>;

// Stage 0: the first tap; `tap_obj` is a finger that slides to (-143, 585, 0) and back.
class TutStage_01 : public TutorialLogic {
 public:
  TutObj tap_obj;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;
};

// Stage 1: the dust counter. conteiner[0] = panel closed, conteiner[1] = panel open.
class TutStage_02 : public TutorialLogic {
 public:
  TutObj glow;
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutFirstStep() override;

 private:
  bool lifted_ = false;
};

// Stage 2: the critical hit; `arrow` slides to (120, 80, 0) and back.
class TutStage_03 : public TutorialLogic {
 public:
  TutObj arrow;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;
};

// Stage 3: the characteristics. conteiner[0] = panel closed (the special set,
// objs_on_first_plane_special), conteiner[1] = panel open (objs_on_first_plane).
// Four pages; page 0 (stage_objs[0]) starts inactive, the last page object is
// the closed-panel card.
class TutStage_04 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  std::vector<TutRect> objs_on_first_plane_special;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_normal_ = false;
  bool lifted_special_ = false;
};

// Stage 4: the urn dialog. Element 0 goes into conteiner[0] and back into
// main_conteiner[0] (the entries past 0 are spare). Three pages; btns[0] on
// at page 1, btns[1] at page 2.
class TutStage_05 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  std::vector<TutObj> main_conteiner;
  std::vector<TutObj> conteiner;
  std::vector<TutObj> btns;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 5: the waiting urn slots. conteiner[1] = panel closed, conteiner[0] = panel open.
class TutStage_06 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 6: the game panel button; nothing is lifted.
class TutStage_07 : public TutorialLogic {
 public:
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeOutEnd() override;
};

// Stage 7: panel 1. Element 0 goes into conteiners[0] / main_conteiners[0];
// elements 1, 2 and 3 into conteiners[1] / main_conteiners[1]. Four pages.
class TutStage_08 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  std::array<TutObj, 2> main_conteiners;
  std::array<TutObj, 2> conteiners;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  engine::Routine RegisterAfterFade();
  // Which elements are lifted now (bit i = element i).
  unsigned lifted_ = 0;
};

// Stage 8: concentration. conteiner[0] = panel closed, conteiner[1] = panel open.
class TutStage_09 : public TutorialLogic {
 public:
  TutObj tap_obj;
  TutObj tap_obj2;
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  TutObj glow;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 9: the combo bar. One conteiner.
class TutStage_10 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 10: hit points and stamina. Element 1 goes into conteiner[0] = panel
// closed, conteiner[1] = panel open, at page 1. Three pages.
class TutStage_11 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 11: red wisps; nothing is lifted.
class TutStage_12 : public TutorialLogic {
 public:
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeOutEnd() override;
};

// Stage 12: the signs. At page 1 all elements go into conteiner[0] = panel
// closed, conteiner[1] = panel open. Two pages.
class TutStage_13 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  TutObj tap_obj;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 13: the sign swipe; nothing is lifted. Two pages.
class TutStage_14 : public TutorialLogic {
 public:
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeOutEnd() override;
};

// Stages 14, 22, 23 and 24 share this: all elements into the one conteiner at
// the fade-in end, back into main_conteiner at page 1. Four pages.
class TutStageFourPages : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 14: the first giftstone. One conteiner. Four pages.
class TutStage_15 : public TutStageFourPages {};

// Stage 15: the sign panel. One conteiner.
class TutStage_16 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 16: the sign slots. One conteiner; page 1 keeps elements 1 and 2
// lifted (element 1 is activated there). Two pages.
class TutStage_17 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_all_ = false;
  bool lifted_pair_ = false;
};

// Stage 17: the giftstone list (a broken stone); nothing is lifted. Two pages.
class TutStage_18 : public TutorialLogic {
 public:
  std::vector<TutObj> stage_objs;
  TutObj mslot1_glow;
  int cur_stage = 0;
  void awake() override {}
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeOutEnd() override;
};

// Stage 18: the repair. Element 0 goes into conteiner[0] / main_conteiner[0];
// elements 1 and 2 into conteiner[1] / main_conteiner[1]; element 3 is only
// shown in place. Four pages.
class TutStage_19 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  std::array<TutObj, 2> main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  TutObj glow;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }
  // Set by the manager when the stage was shown by its repair report (not by
  // the skip from 17): only then does the close grant its essence.
  bool grant_essence = false;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  int lifted_ = -1;  // the element lifted now, -1 none
};

// Stage 19: the offer buttons. Only objs_on_first_plane[0] (shown in place)
// and glows are used; glows[2] decides hint 11.
class TutStage_20 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  std::array<TutObj, 3> glows;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;
};

// Stage 20 (developer entry only): all elements into the one conteiner.
class TutStage_21 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stage 21 (developer entry only): at page 1 all elements go into
// conteiner[1] = panel closed, conteiner[0] = panel open. Two pages.
class TutStage_22 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  std::array<TutObj, 2> conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;
  void NextStage() override;
  int ShownPage() const override { return cur_stage; }

 protected:
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

// Stages 22, 23, 24 (developer entries only): copies of stage 14, one conteiner.
class TutStage_23 : public TutStageFourPages {};
class TutStage_24 : public TutStageFourPages {};
class TutStage_25 : public TutStageFourPages {};

// Independent stage 0: the death mark. One conteiner.
class IndepTutStage_01 : public TutorialLogic {
 public:
  std::vector<TutRect> objs_on_first_plane;
  TutObj main_conteiner;
  TutObj conteiner;
  std::vector<TutObj> stage_objs;
  int cur_stage = 0;
  std::vector<int> sibl_indexes;
  void StartStage() override;
  void StopStage() override;

 protected:
  void FadeInEnd() override;
  void FadeOutEnd() override;

 private:
  bool lifted_ = false;
};

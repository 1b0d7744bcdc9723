# Read by ctest after the discovered tests: the longest ones start first, so the short ones fill the
# cores beside them instead of waiting on them at the end (a fresh tree has no timings of its own yet).
# A name that is no longer a test is passed over.
foreach(test SceneLoader.NestingIsBoundedAcrossTemplatesInTheLoaderAndTheCheck
             KeyboardPlay.RandomKeysAndFingersBreakNothing KeyboardPlay.TheWholeRoadWithOneKeyInScanningMode
             KeyboardPlay.TheWholeRoadWithTheKeyboardOnly ArtCache.WhatTheNextSceneShowsLaterIsMadeAheadToo)
  set_tests_properties(${test} PROPERTIES COST 1000)
endforeach()

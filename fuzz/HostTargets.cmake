# The host stand-in's readers: projects, tours (through the scene writer), scenes and OBJ meshes.
set(HOST ${ROOT}/host)

add_library(host_files_native STATIC ${HOST}/files/JsonFile.cpp ${HOST}/files/WholeFile.cpp)
target_include_directories(host_files_native PUBLIC ${HOST})

add_library(host_project_native STATIC ${HOST}/addon/AddOnProject.cpp ${HOST}/addon/AddOnAttributesFile.cpp)
target_include_directories(host_project_native PUBLIC ${HOST} ${ROOT}/addonkit/include)
target_link_libraries(host_project_native PUBLIC nyroot_native textcodec_native host_files_native)

add_library(host_vr_native STATIC ${HOST}/vr/VrTour.cpp ${HOST}/vr/VrLinks.cpp)
target_include_directories(host_vr_native PUBLIC ${HOST})
target_link_libraries(host_vr_native PUBLIC vrscene_native host_scene_native host_files_native)

add_library(host_scene_native STATIC ${HOST}/engine/EngineSceneFile.cpp ${HOST}/engine/EngineScene.cpp ${HOST}/engine/EngineMath.cpp
            ${HOST}/engine/EngineTextureFile.cpp ${HOST}/engine/EngineLimits.cpp)
target_include_directories(host_scene_native PUBLIC ${HOST})
target_link_libraries(host_scene_native PUBLIC host_files_native)

fuzz_target(project_reader host_project_native)
fuzz_target(tour_reader host_vr_native)
fuzz_target(scene_reader host_scene_native)
fuzz_target(obj_reader host_scene_native)

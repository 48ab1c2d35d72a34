// three.js builds a small robot and writes it with its own GLTFExporter, as a web library's user
// would: a skeleton of bones, three skinned meshes bound to it (the exporter writes one skin for
// each), a head and a chest plate that are plain meshes on their bones, geometry without normals,
// colour-only standard materials, and two clips, "Wave" and "Walk".
//
//   node threejs_character.mjs OUT.glb
import { writeFileSync } from 'node:fs';

import * as THREE from 'three';
import { GLTFExporter } from 'three/examples/jsm/exporters/GLTFExporter.js';

// The exporter reads its blobs through the browser's FileReader; node has Blob but no FileReader.
globalThis.FileReader = class {
    readAsArrayBuffer(blob) {
        blob.arrayBuffer().then((b) => {
            this.result = b;
            this.onloadend?.();
            this.onload?.({ target: this });
        });
    }
    readAsDataURL(blob) {
        blob.arrayBuffer().then((b) => {
            this.result = `data:${blob.type || 'application/octet-stream'};base64,${Buffer.from(b).toString('base64')}`;
            this.onloadend?.();
            this.onload?.({ target: this });
        });
    }
};

const out = process.argv[2];

// Bones (metres; the robot stands 1.2 m tall on y).
const bone = (name, x, y, z, parent) => {
    const b = new THREE.Bone();
    b.name = name;
    b.position.set(x, y, z);
    if (parent) parent.add(b);
    return b;
};
const root = bone('root', 0, 0.55, 0);
const chest = bone('chest', 0, 0.3, 0, root);
const neck = bone('neck', 0, 0.2, 0, chest);
const armL = bone('arm_L', 0.2, 0.15, 0, chest);
const handL = bone('hand_L', 0.3, 0, 0, armL);
const armR = bone('arm_R', -0.2, 0.15, 0, chest);
const handR = bone('hand_R', -0.3, 0, 0, armR);
const legL = bone('leg_L', 0.1, 0, 0, root);
const footL = bone('foot_L', 0, -0.28, 0, legL);
const legR = bone('leg_R', -0.1, 0, 0, root);
const footR = bone('foot_R', 0, -0.28, 0, legR);
const bones = [root, chest, neck, armL, handL, armR, handR, legL, footL, legR, footR];
const skeleton = new THREE.Skeleton(bones);

const colour = (hex) => new THREE.MeshStandardMaterial({ color: hex });
const steel = colour(0x8a9099);
const orange = colour(0xe07020);
const teal = colour(0x10a0a0);

// A skinned box geometry from a to b (bone world positions at rest), segments along its length,
// weighted from bone i to bone j along it; no normals, as a hand-built geometry often has none.
function limb(from, to, width, segments, i, j) {
    const length = from.distanceTo(to);
    const g = new THREE.BoxGeometry(width, length, width, 1, segments, 1);
    g.deleteAttribute('normal');
    g.deleteAttribute('uv');
    const direction = new THREE.Vector3().subVectors(to, from).normalize();
    g.applyQuaternion(new THREE.Quaternion().setFromUnitVectors(new THREE.Vector3(0, 1, 0), direction));
    g.translate((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2);
    const p = g.attributes.position;
    const index = [], weight = [];
    for (let v = 0; v < p.count; ++v) {
        const at = new THREE.Vector3(p.getX(v), p.getY(v), p.getZ(v));
        const s = Math.min(Math.max(new THREE.Vector3().subVectors(at, from).dot(direction) / length, 0), 1);
        const w = s < 0.4 ? 0 : s > 0.6 ? 1 : (s - 0.4) / 0.2;
        index.push(i, j, 0, 0);
        weight.push(1 - w, w, 0, 0);
    }
    g.setAttribute('skinIndex', new THREE.Uint16BufferAttribute(index, 4));
    g.setAttribute('skinWeight', new THREE.Float32BufferAttribute(weight, 4));
    return g;
}

const scene = new THREE.Scene();
const robot = new THREE.Group();
robot.name = 'Robot';
scene.add(robot);
robot.add(root);
robot.updateMatrixWorld(true);
const at = (b) => new THREE.Vector3().setFromMatrixPosition(b.matrixWorld);

const merge = (geometries) => {
    // Box geometries side by side in one: positions, skin indices and weights appended.
    const out = new THREE.BufferGeometry();
    for (const name of ['position', 'skinIndex', 'skinWeight']) {
        const arrays = geometries.map((g) => Array.from(g.attributes[name].array));
        const size = geometries[0].attributes[name].itemSize;
        const Type = name === 'skinIndex' ? THREE.Uint16BufferAttribute : THREE.Float32BufferAttribute;
        out.setAttribute(name, new Type(arrays.flat(), size));
    }
    const indices = [];
    let base = 0;
    for (const g of geometries) {
        for (const i of g.index.array) indices.push(i + base);
        base += g.attributes.position.count;
    }
    out.setIndex(indices);
    return out;
};

const skinned = (name, geometry, material) => {
    const mesh = new THREE.SkinnedMesh(geometry, material);
    mesh.name = name;
    robot.add(mesh);
    mesh.bind(skeleton);
    return mesh;
};
const tip = (b, dx, dy) => at(b).add(new THREE.Vector3(dx, dy, 0));
skinned('Arms', merge([limb(at(armL), tip(handL, 0.15, 0), 0.08, 6, 3, 4),
                       limb(at(armR), tip(handR, -0.15, 0), 0.08, 6, 5, 6)]), steel);
skinned('Legs', merge([limb(at(legL), tip(footL, 0, -0.25), 0.1, 6, 7, 8),
                       limb(at(legR), tip(footR, 0, -0.25), 0.1, 6, 9, 10)]), steel);
skinned('Waist', limb(at(root), at(chest), 0.3, 4, 0, 1), teal);

// Rigid parts: plain meshes on their bones.
const box = (name, w, h, d, material, parent, y) => {
    const g = new THREE.BoxGeometry(w, h, d);
    g.deleteAttribute('normal');
    const m = new THREE.Mesh(g, material);
    m.name = name;
    m.position.set(0, y, 0);
    parent.add(m);
    return m;
};
box('Head', 0.22, 0.2, 0.2, orange, neck, 0.1);
box('Chest', 0.36, 0.3, 0.22, teal, chest, 0.1);

// Clips: quaternion tracks over whole seconds, as three's editor writes them.
const turn = (axis, degrees) =>
    new THREE.Quaternion().setFromAxisAngle(axis, THREE.MathUtils.degToRad(degrees)).toArray();
const track = (b, times, axis, degrees) =>
    new THREE.QuaternionKeyframeTrack(`${b.name}.quaternion`, times,
                                      degrees.flatMap((d) => turn(axis, d)));
const X = new THREE.Vector3(1, 0, 0), Z = new THREE.Vector3(0, 0, 1), Y = new THREE.Vector3(0, 1, 0);
const wave = new THREE.AnimationClip('Wave', 2, [
    track(armL, [0, 0.5, 1, 1.5, 2], Z, [0, 70, 40, 70, 0]),
    track(handL, [0, 0.5, 1, 1.5, 2], Z, [0, 30, 60, 30, 0]),
    track(neck, [0, 1, 2], Y, [0, 25, 0]),
]);
const walk = new THREE.AnimationClip('Walk', 1, [
    track(legL, [0, 0.25, 0.5, 0.75, 1], X, [0, 30, 0, -30, 0]),
    track(legR, [0, 0.25, 0.5, 0.75, 1], X, [0, -30, 0, 30, 0]),
    track(footL, [0, 0.25, 0.5, 0.75, 1], X, [0, 0, 20, 0, 0]),
    track(armL, [0, 0.5, 1], X, [0, 20, 0]),
    track(armR, [0, 0.5, 1], X, [0, -20, 0]),
    new THREE.VectorKeyframeTrack('root.position', [0, 0.25, 0.5, 0.75, 1],
                                  [0, 0.55, 0, 0, 0.57, 0, 0, 0.55, 0, 0, 0.57, 0, 0, 0.55, 0]),
]);

const exporter = new GLTFExporter();
exporter.parse(scene, (glb) => {
    writeFileSync(out, Buffer.from(glb));
    console.log(`three.js: wrote ${out} (${glb.byteLength} bytes)`);
}, (error) => {
    console.error(`three.js: ${error}`);
    process.exit(1);
}, { binary: true, animations: [wave, walk] });

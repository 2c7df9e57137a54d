{
  "levels": [
    {
      "name": "Meadow Morning",
      "difficulty": "intro",
      "description": ["Join dots of one colour.", "Lift your finger to clear them."],
      "tips": ["Drag across the blue dots"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "powerups": [],
      "starting_board": {"31": 1, "32": 1, "33": 1, "25": 4, "26": 2, "27": 5},
      "tutorialPointerPath": [31, 32, 33],
      "objectives": [
        {"type": 1, "targetValue": 35}
      ],
      "star_thresholds": [20, 150, 210]
    },
    {
      "name": "Dewdrops",
      "difficulty": "intro",
      "description": ["Every chain counts,", "short or long."],
      "tips": ["Any two dots make a chain"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 12,
      "powerups": [],
      "objectives": [
        {"type": 2, "targetValue": 8}
      ],
      "star_thresholds": [30, 140, 330]
    },
    {
      "name": "Buttercups",
      "difficulty": "easy",
      "description": ["Pick the yellow dots", "out of the grass."],
      "tips": ["Only yellow dots count"],
      "columns": 6,
      "rows": 6,
      "moves_limit": 15,
      "powerups": [],
      "objectives": [
        {"type": 1, "targetValue": 8, "color": 5}
      ],
      "star_thresholds": [20, 120, 150]
    },
    {
      "name": "Long Grass",
      "difficulty": "medium",
      "description": ["Long chains score more:", "four dots earn 2 extra points."],
      "tips": ["Four or more in one chain"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 3, 4],
      "moves_limit": 15,
      "powerups": [],
      "objectives": [
        {"type": 2, "targetValue": 12, "minChainLength": 4}
      ],
      "star_thresholds": [20, 250, 530]
    },
    {
      "name": "Clover Patch",
      "difficulty": "easy",
      "description": ["Green runs wild here."],
      "tips": ["Green dots are everywhere"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "color_weighting": [1, 3, 1, 1],
      "moves_limit": 15,
      "powerups": [],
      "objectives": [
        {"type": 1, "targetValue": 68, "color": 2}
      ],
      "star_thresholds": [20, 500, 580]
    },
    {
      "name": "Bee Line",
      "difficulty": "medium",
      "description": ["Bees fly straight:", "make two chains three wide."],
      "tips": ["Straight across, three wide"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 16,
      "powerups": [],
      "objectives": [
        {"type": 2, "targetValue": 2, "chainWidth": 3, "chainHeight": 1}
      ],
      "star_thresholds": [20, 160, 340]
    },
    {
      "name": "Hedgerow",
      "difficulty": "hard",
      "description": ["Red berries and blue sloes", "both need picking."],
      "tips": ["Red and blue both count"],
      "columns": 6,
      "rows": 6,
      "moves_limit": 22,
      "powerups": [],
      "objectives": [
        {"type": 1, "targetValue": 18, "color": 4},
        {"type": 1, "targetValue": 18, "color": 1}
      ],
      "star_thresholds": [20, 120, 230]
    },
    {
      "name": "Reshuffle Meadow",
      "difficulty": "easy",
      "description": ["Stuck? The Reshuffler deals", "the whole board again."],
      "tips": ["The Reshuffler deals anew"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 3, 4],
      "moves_limit": 15,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 1, "targetValue": 63}
      ],
      "star_thresholds": [20, 200, 270]
    },
    {
      "name": "Poppy Field",
      "difficulty": "medium",
      "description": ["Poppies grow in long red rows."],
      "tips": ["Red chains of four or more"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "color_weighting": [1, 1, 2, 1],
      "moves_limit": 17,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 2, "targetValue": 6, "color": 4, "minChainLength": 4}
      ],
      "star_thresholds": [20, 690, 1040]
    },
    {
      "name": "Morning Breeze",
      "difficulty": "medium",
      "description": ["No chores today:", "just score the points."],
      "tips": ["Long chains, big points"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "moves_limit": 12,
      "powerups": ["reshuffler"],
      "star_thresholds": [262, 340, 710]
    },
    {
      "name": "Thistle Corner",
      "difficulty": "hard",
      "description": ["Thistles are prickly:", "chains of five or more."],
      "tips": ["Five or more in one chain"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 3, 4],
      "moves_limit": 17,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 2, "targetValue": 11, "minChainLength": 5}
      ],
      "star_thresholds": [20, 280, 540]
    },
    {
      "name": "Daisy Chain",
      "difficulty": "easy",
      "description": ["A wide field of daisies."],
      "tips": ["Plenty of room to roam"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 1, "targetValue": 109}
      ],
      "star_thresholds": [20, 330, 370]
    },
    {
      "name": "Wild Flowers",
      "difficulty": "medium",
      "description": ["Purple, yellow and green:", "a posy of each."],
      "tips": ["Three colours to gather"],
      "columns": 7,
      "rows": 7,
      "moves_limit": 20,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 1, "targetValue": 14, "color": 3},
        {"type": 1, "targetValue": 14, "color": 5},
        {"type": 1, "targetValue": 14, "color": 2}
      ],
      "star_thresholds": [20, 150, 260]
    },
    {
      "name": "Tall Stems",
      "difficulty": "hard",
      "description": ["Stems grow upwards:", "chains three tall and thin."],
      "tips": ["Straight up, three tall"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 3, 4],
      "moves_limit": 15,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 2, "targetValue": 4, "chainWidth": 1, "chainHeight": 3}
      ],
      "star_thresholds": [20, 150, 220]
    },
    {
      "name": "Meadow's End",
      "difficulty": "boss",
      "description": ["The whole meadow", "is in bloom."],
      "tips": ["Long chains clear the field"],
      "columns": 6,
      "rows": 6,
      "moves_limit": 18,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 2, "targetValue": 4, "minChainLength": 4},
        {"type": 1, "targetValue": 88}
      ],
      "star_thresholds": [20, 90, 210]
    },
    {
      "name": "First Loop",
      "difficulty": "intro",
      "description": ["Join four dots in a square:", "a loop clears its whole colour!"],
      "tips": ["Close the red square"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 10,
      "powerups": ["reshuffler"],
      "starting_board": {"15": 4, "16": 4, "21": 4, "22": 4},
      "tutorialPointerPath": [15, 16, 22, 21, 15],
      "objectives": [
        {"type": 3, "targetValue": 1},
        {"type": 1, "targetValue": 30}
      ],
      "star_thresholds": [10, 140, 170]
    },
    {
      "name": "Round and Round",
      "difficulty": "intro",
      "description": ["Every loop gives a move back:", "close three in seven moves."],
      "tips": ["Loops give moves back"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4],
      "moves_limit": 7,
      "max_moves_bonus": 2,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 3, "targetValue": 3}
      ],
      "star_thresholds": [10, 270, 280]
    },
    {
      "name": "Bluebells",
      "difficulty": "easy",
      "description": ["Ring the bluebells:", "loops of blue."],
      "tips": ["Only blue loops count"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "color_weighting": [3, 1, 1, 1],
      "moves_limit": 15,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 3, "targetValue": 3, "color": 1}
      ],
      "star_thresholds": [20, 400, 470]
    },
    {
      "name": "Loop Harvest",
      "difficulty": "medium",
      "description": ["A loop clears every dot", "of its colour at once."],
      "tips": ["Loops clear a whole colour"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "moves_limit": 15,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler"],
      "objectives": [
        {"type": 1, "targetValue": 291}
      ],
      "star_thresholds": [20, 790, 840]
    },
    {
      "name": "Popper's Day",
      "difficulty": "easy",
      "description": ["The Popper pops any dot:", "double-tap it, or tap the button."],
      "tips": ["Double-tap a dot to pop it"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 1},
        {"type": 1, "targetValue": 68}
      ],
      "star_thresholds": [20, 260, 310]
    },
    {
      "name": "Square Dance",
      "difficulty": "medium",
      "description": ["Squares only:", "loops two by two."],
      "tips": ["Two wide and two tall"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 3, "chainWidth": 2, "chainHeight": 2}
      ],
      "star_thresholds": [20, 210, 300]
    },
    {
      "name": "Big Wheel",
      "difficulty": "hard",
      "description": ["Loops of six or more", "turn the big wheel."],
      "tips": ["Loops of six or more"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 10,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 10, "minChainLength": 6}
      ],
      "star_thresholds": [10, 590, 710]
    },
    {
      "name": "Gentle Curve",
      "difficulty": "easy",
      "description": ["Three colours,", "plenty of loops."],
      "tips": ["Look for squares"],
      "columns": 6,
      "rows": 6,
      "colors": [2, 3, 5],
      "moves_limit": 12,
      "max_moves_bonus": 6,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 17}
      ],
      "star_thresholds": [10, 1220, 1230]
    },
    {
      "name": "Exactly One",
      "difficulty": "medium",
      "description": ["Make exactly one loop,", "no more."],
      "tips": ["One loop, not two!"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 3, 4],
      "color_weighting": [2, 1, 1, 1],
      "moves_limit": 15,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 1, "targetValueType": 2},
        {"type": 1, "targetValue": 37}
      ],
      "bonusPointsForExtraMoves": 15,
      "star_thresholds": [20, 180, 210]
    },
    {
      "name": "Ring Road",
      "difficulty": "medium",
      "description": ["Round and round", "the ring road."],
      "tips": ["Loops give moves back"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 16,
      "max_moves_bonus": 8,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 18}
      ],
      "star_thresholds": [20, 1180, 1200]
    },
    {
      "name": "Loop the Loop",
      "difficulty": "hard",
      "description": ["Two red loops, a green one", "and a yellow one."],
      "tips": ["Red, green and yellow loops"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 9,
      "max_moves_bonus": 3,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 2, "color": 4},
        {"type": 3, "targetValue": 1, "color": 2},
        {"type": 3, "targetValue": 1, "color": 5}
      ],
      "star_thresholds": [10, 210, 380]
    },
    {
      "name": "Lazy Afternoon",
      "difficulty": "easy",
      "description": ["A wide lane", "and time to loop."],
      "tips": ["Big boards, easy loops"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 3, 4, 5],
      "moves_limit": 12,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 2},
        {"type": 1, "targetValue": 107}
      ],
      "star_thresholds": [10, 340, 400]
    },
    {
      "name": "Twin Loops",
      "difficulty": "medium",
      "description": ["Two purple loops", "and two yellow ones."],
      "tips": ["Purple and yellow loops"],
      "columns": 7,
      "rows": 7,
      "colors": [2, 3, 4, 5],
      "moves_limit": 10,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 2, "color": 3},
        {"type": 3, "targetValue": 2, "color": 5}
      ],
      "star_thresholds": [10, 440, 530]
    },
    {
      "name": "Tangle",
      "difficulty": "hard",
      "description": ["Loops and long chains", "all knotted up."],
      "tips": ["Loops and chains of five"],
      "columns": 6,
      "rows": 6,
      "moves_limit": 30,
      "max_moves_bonus": 4,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 3},
        {"type": 2, "targetValue": 2, "minChainLength": 5}
      ],
      "star_thresholds": [30, 170, 340]
    },
    {
      "name": "Loop Lane's End",
      "difficulty": "boss",
      "description": ["Loops all the way", "down the lane."],
      "tips": ["Every loop is a move back"],
      "columns": 7,
      "rows": 7,
      "moves_limit": 18,
      "max_moves_bonus": 3,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 7}
      ],
      "star_thresholds": [20, 120, 370]
    },
    {
      "name": "Against the Clock",
      "difficulty": "intro",
      "description": ["Clear the dots", "before the sun goes round."],
      "tips": ["Be quick!"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 60,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 132}
      ],
      "star_thresholds": [20, 960, 1210]
    },
    {
      "name": "Tick Tock",
      "difficulty": "intro",
      "description": ["Chains, quick as you can."],
      "tips": ["Short chains are quick"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 60,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 2, "targetValue": 32}
      ],
      "star_thresholds": [20, 1960, 1970]
    },
    {
      "name": "Sunbeam",
      "difficulty": "easy",
      "description": ["Catch the yellow sunbeams."],
      "tips": ["Only yellow dots count"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "color_weighting": [1, 1, 1, 2],
      "time_limit": 45,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 87, "color": 5}
      ],
      "star_thresholds": [20, 950, 1260]
    },
    {
      "name": "Race the Sun",
      "difficulty": "medium",
      "description": ["Hundreds of dots", "before sunset."],
      "tips": ["Long chains save time"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "time_limit": 32,
      "max_time_bonus": 10,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 330}
      ],
      "star_thresholds": [10, 970, 1030]
    },
    {
      "name": "Borrowed Time",
      "difficulty": "easy",
      "description": ["Every loop adds seconds", "to the clock."],
      "tips": ["Loops add seconds"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 47,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 5, "targetValue": 10}
      ],
      "star_thresholds": [20, 550, 660]
    },
    {
      "name": "Shadow Play",
      "difficulty": "medium",
      "description": ["Loops stretch the shadows."],
      "tips": ["Five loops, quickly"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 28,
      "max_time_bonus": 10,
      "time_bonus_nerf": 2,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 5}
      ],
      "star_thresholds": [10, 360, 500]
    },
    {
      "name": "High Noon",
      "difficulty": "hard",
      "description": ["The sun is high", "and the dots are many."],
      "tips": ["Loops buy time"],
      "columns": 7,
      "rows": 7,
      "time_limit": 50,
      "time_bonus_nerf": 2,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 138}
      ],
      "star_thresholds": [20, 150, 680]
    },
    {
      "name": "Siesta",
      "difficulty": "easy",
      "description": ["A long, lazy afternoon."],
      "tips": ["No hurry today"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 5],
      "time_limit": 90,
      "max_time_bonus": 10,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 720}
      ],
      "star_thresholds": [30, 2260, 2330]
    },
    {
      "name": "Sand Glass",
      "difficulty": "medium",
      "description": ["Chains of four before", "the sand runs out."],
      "tips": ["Four or more in a chain"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 31,
      "max_time_bonus": 10,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 2, "targetValue": 16, "minChainLength": 4}
      ],
      "star_thresholds": [10, 440, 790]
    },
    {
      "name": "Quick Squares",
      "difficulty": "medium",
      "description": ["Squares against the clock."],
      "tips": ["A loop adds seconds"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 50,
      "max_time_bonus": 20,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 3, "targetValue": 16}
      ],
      "star_thresholds": [20, 990, 1180]
    },
    {
      "name": "Sundown Sprint",
      "difficulty": "hard",
      "description": ["Race the setting sun."],
      "tips": ["Loops and long chains"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "time_limit": 27,
      "max_time_bonus": 10,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 395},
        {"type": 3, "targetValue": 3}
      ],
      "star_thresholds": [10, 970, 1130]
    },
    {
      "name": "Long Shadows",
      "difficulty": "easy",
      "description": ["The shadows grow long", "but there is time."],
      "tips": ["Time to spare, for once"],
      "columns": 7,
      "rows": 7,
      "colors": [2, 3, 4, 5],
      "time_limit": 75,
      "max_time_bonus": 10,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 579}
      ],
      "star_thresholds": [30, 1840, 1890]
    },
    {
      "name": "Time Thief",
      "difficulty": "medium",
      "description": ["Steal fifteen seconds back", "with loops."],
      "tips": ["Big loops earn more time"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "time_limit": 25,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 5, "targetValue": 15}
      ],
      "star_thresholds": [10, 360, 500]
    },
    {
      "name": "Clockwork",
      "difficulty": "hard",
      "description": ["Red, blue and green", "tick by tick."],
      "tips": ["Three colours to gather"],
      "columns": 6,
      "rows": 6,
      "time_limit": 55,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 22, "color": 4},
        {"type": 1, "targetValue": 22, "color": 1},
        {"type": 1, "targetValue": 22, "color": 2}
      ],
      "star_thresholds": [20, 150, 560]
    },
    {
      "name": "Sundial's End",
      "difficulty": "boss",
      "description": ["The last race", "of the long day."],
      "tips": ["Every second counts"],
      "columns": 7,
      "rows": 7,
      "time_limit": 60,
      "time_bonus_nerf": 2,
      "powerups": ["reshuffler", "popper"],
      "objectives": [
        {"type": 1, "targetValue": 333},
        {"type": 3, "targetValue": 3}
      ],
      "star_thresholds": [20, 210, 1120]
    },
    {
      "name": "Cracked Stone",
      "difficulty": "intro",
      "description": ["Clear dots next to a block", "to crack it."],
      "tips": ["Clear the dots beside a block"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "powerups": ["reshuffler", "popper"],
      "blocks": [15, 16, 21, 22],
      "objectives": [
        {"type": 1, "targetValue": 52}
      ],
      "star_thresholds": [20, 140, 210]
    },
    {
      "name": "Garden Wall",
      "difficulty": "intro",
      "description": ["A garden with a wall", "around its pond."],
      "tips": ["Work around the pond"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "powerups": ["reshuffler", "popper"],
      "empties": [15, 16, 21, 22],
      "blocks": [8, 9, 10, 11, 14, 17, 20, 23, 26, 27, 28, 29],
      "objectives": [
        {"type": 1, "targetValue": 38}
      ],
      "star_thresholds": [20, 70, 110]
    },
    {
      "name": "Bubble Bath",
      "difficulty": "easy",
      "description": ["Clear the dots over bubbles", "to pop them."],
      "tips": ["Pop every bubble"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 9,
      "powerups": ["reshuffler", "popper"],
      "bubbles": [14, 15, 16, 17, 20, 21, 22, 23],
      "objectives": [
        {"type": 7, "targetValue": 8}
      ],
      "star_thresholds": [10, 90, 160]
    },
    {
      "name": "Cobblestones",
      "difficulty": "medium",
      "description": ["Twice-baked stones", "need two knocks."],
      "tips": ["Two layers, two knocks"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "powerups": ["reshuffler", "popper"],
      "blocks": [9, 9, 13, 13, 25, 25, 37, 37, 41, 41],
      "objectives": [
        {"type": 2, "targetValue": 9, "minChainLength": 4}
      ],
      "star_thresholds": [20, 170, 440]
    },
    {
      "name": "Yin and Yang",
      "difficulty": "easy",
      "description": ["Yin Yang deals the board", "in just two colours."],
      "tips": ["Yin Yang: two colours only"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 11,
      "bubbles": [8, 11, 15, 16, 21, 22, 26, 29],
      "objectives": [
        {"type": 7, "targetValue": 8}
      ],
      "star_thresholds": [10, 110, 190]
    },
    {
      "name": "Foam",
      "difficulty": "medium",
      "description": ["Thick foam pops twice."],
      "tips": ["Thick bubbles take two"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 10,
      "bubbles": [14, 14, 15, 15, 16, 16, 17, 17],
      "objectives": [
        {"type": 7, "targetValue": 4}
      ],
      "star_thresholds": [10, 120, 310]
    },
    {
      "name": "Quarry",
      "difficulty": "hard",
      "description": ["Hard rock, three layers deep."],
      "tips": ["Knock the stone three times"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "moves_limit": 15,
      "blocks": [17, 17, 17, 19, 19, 19, 31, 31, 31, 33, 33, 33],
      "objectives": [
        {"type": 1, "targetValue": 167}
      ],
      "star_thresholds": [20, 300, 460]
    },
    {
      "name": "Soap Suds",
      "difficulty": "easy",
      "description": ["Suds all over the board."],
      "tips": ["Every bubble pops in one"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 18,
      "bubbles": [1, 6, 8, 11, 15, 16, 21, 22, 26, 29, 31, 36],
      "objectives": [
        {"type": 7, "targetValue": 12}
      ],
      "star_thresholds": [20, 220, 320]
    },
    {
      "name": "Holes and Blocks",
      "difficulty": "medium",
      "description": ["Stones and holes", "break up the field."],
      "tips": ["Chains of four or more"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 18,
      "empties": [1, 7, 22, 28, 43, 49],
      "blocks": [11, 11, 17, 19, 31, 33, 39, 39],
      "objectives": [
        {"type": 2, "targetValue": 10, "minChainLength": 4}
      ],
      "star_thresholds": [20, 200, 490]
    },
    {
      "name": "Bubbling Brook",
      "difficulty": "medium",
      "description": ["Bubbles float down the brook."],
      "tips": ["A loop pops many at once"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 13,
      "bubbles": [3, 3, 10, 15, 15, 22, 27, 27, 34],
      "objectives": [
        {"type": 7, "targetValue": 6},
        {"type": 3, "targetValue": 1}
      ],
      "star_thresholds": [10, 180, 290]
    },
    {
      "name": "Stone Circle",
      "difficulty": "hard",
      "description": ["Old stones stand", "round the bubbles."],
      "tips": ["Break in to the bubbles"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 12,
      "empties": [1, 8, 57, 64],
      "blocks": [12, 12, 13, 13, 19, 22, 26, 31, 34, 39, 43, 46, 52, 52, 53, 53],
      "bubbles": [20, 21, 27, 28, 29, 30, 35, 36, 37, 38, 44, 45],
      "objectives": [
        {"type": 7, "targetValue": 12}
      ],
      "star_thresholds": [10, 100, 360]
    },
    {
      "name": "Pebbles",
      "difficulty": "easy",
      "description": ["Small stones, soft knocks."],
      "tips": ["One knock breaks a pebble"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 15,
      "blocks": [1, 8, 12, 26, 31, 45, 57, 64],
      "objectives": [
        {"type": 1, "targetValue": 65}
      ],
      "star_thresholds": [20, 220, 270]
    },
    {
      "name": "Fizz",
      "difficulty": "medium",
      "description": ["Thick bubbles, fizzing."],
      "tips": ["Two clears for thick ones"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 13,
      "bubbles": [8, 8, 11, 11, 26, 26, 29, 29],
      "objectives": [
        {"type": 7, "targetValue": 4},
        {"type": 1, "targetValue": 40}
      ],
      "star_thresholds": [10, 200, 380]
    },
    {
      "name": "Fortress",
      "difficulty": "hard",
      "description": ["Bubbles behind", "a wall of stone."],
      "tips": ["Break the wall first"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 13,
      "blocks": [18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 26, 26, 31, 31, 34, 34, 39, 39, 42, 42, 43, 43, 44, 44, 45, 45, 46, 46, 47, 47],
      "bubbles": [27, 28, 29, 30, 35, 36, 37, 38],
      "objectives": [
        {"type": 7, "targetValue": 8}
      ],
      "star_thresholds": [10, 70, 140]
    },
    {
      "name": "Stone Wall's End",
      "difficulty": "boss",
      "description": ["Stones, holes and bubbles:", "the whole wall."],
      "tips": ["Bubbles, then the rest"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 3, 4],
      "moves_limit": 11,
      "empties": [1, 8, 57, 64],
      "blocks": [11, 14, 27, 27, 30, 30, 35, 35, 38, 38, 51, 54],
      "bubbles": [3, 6, 17, 20, 20, 21, 21, 24, 41, 44, 44, 45, 45, 48, 59, 62],
      "objectives": [
        {"type": 7, "targetValue": 12},
        {"type": 1, "targetValue": 60}
      ],
      "star_thresholds": [10, 110, 440]
    },
    {
      "name": "Animal Rescue",
      "difficulty": "intro",
      "description": ["Close a loop around an animal", "to bring it home. Two to save!"],
      "tips": ["Loop right round the sheep"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4],
      "moves_limit": 22,
      "starting_board": {"8": 4, "9": 4, "10": 4, "14": 4, "16": 4, "20": 4, "21": 4, "22": 4},
      "captures": [{"15": 4}, {"0": 4}],
      "tutorialPointerPath": [8, 9, 10, 16, 22, 21, 20, 14, 8],
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2}
      ],
      "star_thresholds": [10, 150, 860]
    },
    {
      "name": "Sheep Dip",
      "difficulty": "intro",
      "description": ["Two sheep need", "bringing home."],
      "tips": ["A loop must go all round"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4],
      "color_weighting": [4, 1, 1],
      "moves_limit": 25,
      "captures": [{"0": 4}, {"0": 4}],
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2}
      ],
      "star_thresholds": [30, 680, 1020]
    },
    {
      "name": "Pig Pen",
      "difficulty": "easy",
      "description": ["The pigs are out!"],
      "tips": ["Loop around the pigs"],
      "columns": 7,
      "rows": 7,
      "colors": [2, 3, 5],
      "color_weighting": [4, 1, 1],
      "moves_limit": 13,
      "captures": [{"0": 3}, {"0": 3}],
      "objectives": [
        {"type": 6, "capture_obj": 3, "targetValue": 2}
      ],
      "star_thresholds": [20, 630, 870]
    },
    {
      "name": "Panda Picnic",
      "difficulty": "medium",
      "description": ["Pandas at a picnic,", "three to bring home."],
      "tips": ["Two on the board at once"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [3, 1, 1],
      "moves_limit": 12,
      "captures": [{"0": 2}, {"0": 2}, {"0": 2}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 2, "targetValue": 3}
      ],
      "star_thresholds": [10, 640, 920]
    },
    {
      "name": "Monkey Business",
      "difficulty": "easy",
      "description": ["A monkey in the middle."],
      "tips": ["One big loop will do"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 4, 5],
      "moves_limit": 16,
      "captures": [{"25": 1}],
      "objectives": [
        {"type": 6, "capture_obj": 1, "targetValue": 1},
        {"type": 1, "targetValue": 40}
      ],
      "star_thresholds": [20, 460, 930]
    },
    {
      "name": "Flock",
      "difficulty": "medium",
      "description": ["A flock of sheep,", "two at a time."],
      "tips": ["Loops give moves back"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [2, 1, 1],
      "moves_limit": 14,
      "max_moves_bonus": 6,
      "captures": [{"0": 4}, {"0": 4}, {"0": 4}, {"0": 4}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 4}
      ],
      "star_thresholds": [20, 1170, 1300]
    },
    {
      "name": "Muddy Field",
      "difficulty": "hard",
      "description": ["Pigs in the mud,", "and plenty of it."],
      "tips": ["Look for big loops"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [2, 1, 1],
      "moves_limit": 11,
      "captures": [{"0": 3}, {"0": 3}, {"0": 3}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 3, "targetValue": 3}
      ],
      "star_thresholds": [10, 600, 710]
    },
    {
      "name": "Farmyard",
      "difficulty": "easy",
      "description": ["Everyone out to play."],
      "tips": ["Loop around the animals"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 5],
      "color_weighting": [4, 1, 1],
      "moves_limit": 10,
      "captures": [{"0": 3}, {"0": 4}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 3, "targetValue": 1},
        {"type": 6, "capture_obj": 4, "targetValue": 1}
      ],
      "star_thresholds": [10, 440, 630]
    },
    {
      "name": "Zoo Trip",
      "difficulty": "medium",
      "description": ["Monkeys and pandas", "side by side."],
      "tips": ["One loop can take two"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4],
      "color_weighting": [3, 1, 1],
      "moves_limit": 12,
      "captures": [{"0": 1}, {"0": 2}, {"0": 1}, {"0": 2}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 1, "targetValue": 2},
        {"type": 6, "capture_obj": 2, "targetValue": 2}
      ],
      "star_thresholds": [10, 900, 1020]
    },
    {
      "name": "Haystack",
      "difficulty": "medium",
      "description": ["Bales of hay", "and a sheep behind them."],
      "tips": ["Break the bales, then loop"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [3, 1, 1],
      "moves_limit": 9,
      "blocks": [17, 19, 31, 33],
      "captures": [{"0": 4}, {"0": 4}],
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2}
      ],
      "star_thresholds": [10, 450, 560]
    },
    {
      "name": "Stampede",
      "difficulty": "hard",
      "description": ["Five pandas,", "three at a time."],
      "tips": ["Three on the board at once"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [2, 1, 1],
      "moves_limit": 10,
      "max_moves_bonus": 4,
      "captures": [{"0": 2}, {"0": 2}, {"0": 2}, {"0": 2}, {"0": 2}],
      "capturesOnScreenAtOnce": 3,
      "objectives": [
        {"type": 6, "capture_obj": 2, "targetValue": 5}
      ],
      "star_thresholds": [10, 1040, 1180]
    },
    {
      "name": "Sunny Paddock",
      "difficulty": "easy",
      "description": ["A quiet paddock", "with one sleepy pig."],
      "tips": ["Take your time"],
      "columns": 8,
      "rows": 8,
      "colors": [2, 3, 5],
      "color_weighting": [3, 1, 1],
      "moves_limit": 10,
      "captures": [{"0": 3}],
      "objectives": [
        {"type": 6, "capture_obj": 3, "targetValue": 1},
        {"type": 1, "targetValue": 60}
      ],
      "star_thresholds": [10, 410, 840]
    },
    {
      "name": "Bubble Barn",
      "difficulty": "medium",
      "description": ["Bubbles in the barn,", "a sheep on the hay."],
      "tips": ["Loops pop bubbles too"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "color_weighting": [3, 1, 1],
      "moves_limit": 9,
      "bubbles": [9, 13, 37, 41],
      "captures": [{"0": 4}, {"0": 4}],
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2},
        {"type": 7, "targetValue": 4}
      ],
      "star_thresholds": [10, 450, 580]
    },
    {
      "name": "Fox at the Gate",
      "difficulty": "hard",
      "description": ["Bring everyone in", "before nightfall."],
      "tips": ["Every loop counts"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "time_limit": 25,
      "max_time_bonus": 10,
      "captures": [{"0": 4}, {"0": 3}, {"0": 4}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2},
        {"type": 6, "capture_obj": 3, "targetValue": 1}
      ],
      "star_thresholds": [10, 1310, 1370]
    },
    {
      "name": "Barnyard's End",
      "difficulty": "boss",
      "description": ["The whole farm", "is waiting."],
      "tips": ["Big loops take two at once"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "color_weighting": [3, 1, 1, 1],
      "moves_limit": 38,
      "max_moves_bonus": 6,
      "captures": [{"0": 4}, {"0": 3}, {"0": 2}, {"0": 4}, {"0": 3}, {"0": 2}, {"0": 4}],
      "capturesOnScreenAtOnce": 3,
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 3},
        {"type": 6, "capture_obj": 3, "targetValue": 2},
        {"type": 6, "capture_obj": 2, "targetValue": 2}
      ],
      "star_thresholds": [40, 2350, 2680]
    },
    {
      "name": "Sweet Delivery",
      "difficulty": "intro",
      "description": ["Clear the dots under a cupcake", "to bring it down. Two to deliver!"],
      "tips": ["Clear below the cupcake"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 16,
      "starting_board": {"9": 1, "15": 1, "21": 1, "27": 1, "33": 1},
      "drops": [{"3": 3}, {"0": 3}],
      "tutorialPointerPath": [9, 15, 21, 27, 33],
      "objectives": [
        {"type": 8, "drop_obj": 3, "targetValue": 2}
      ],
      "star_thresholds": [10, 130, 220]
    },
    {
      "name": "Honey Cakes",
      "difficulty": "intro",
      "description": ["Two honey cakes", "for the bees."],
      "tips": ["Bring them to the bottom"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4],
      "moves_limit": 14,
      "drops": [{"0": 1}, {"0": 1}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 1, "targetValue": 2}
      ],
      "star_thresholds": [20, 230, 270]
    },
    {
      "name": "Fish Supper",
      "difficulty": "easy",
      "description": ["Three fish cakes,", "two at a time."],
      "tips": ["Long columns fall far"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4],
      "moves_limit": 8,
      "drops": [{"0": 2}, {"0": 2}, {"0": 2}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 2, "targetValue": 3}
      ],
      "star_thresholds": [10, 220, 330]
    },
    {
      "name": "Lollipop Lane",
      "difficulty": "medium",
      "description": ["Lollipops on a tall board."],
      "tips": ["Two on the board at once"],
      "columns": 6,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 14,
      "drops": [{"0": 4}, {"0": 4}, {"0": 4}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 4, "targetValue": 3}
      ],
      "star_thresholds": [20, 240, 370]
    },
    {
      "name": "Strawberry Fair",
      "difficulty": "easy",
      "description": ["Strawberry cakes", "for the fair."],
      "tips": ["Loops bring them down fast"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4],
      "moves_limit": 8,
      "drops": [{"0": 3}, {"0": 3}],
      "objectives": [
        {"type": 8, "drop_obj": 3, "targetValue": 2},
        {"type": 1, "targetValue": 40}
      ],
      "star_thresholds": [10, 360, 380]
    },
    {
      "name": "Bakery Shelves",
      "difficulty": "medium",
      "description": ["Shelves of stone", "hold the cakes up."],
      "tips": ["Break the shelf below"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 20,
      "blocks": [13, 15, 16, 18],
      "drops": [{"0": 1}, {"0": 1}, {"0": 1}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 1, "targetValue": 3}
      ],
      "star_thresholds": [20, 160, 260]
    },
    {
      "name": "Sugar Rush",
      "difficulty": "hard",
      "description": ["Cakes against the clock!"],
      "tips": ["Quick chains under cakes"],
      "columns": 7,
      "rows": 7,
      "time_limit": 97,
      "drops": [{"0": 4}, {"0": 4}, {"0": 4}, {"0": 4}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 4, "targetValue": 4}
      ],
      "star_thresholds": [30, 440, 1180]
    },
    {
      "name": "Tea Party",
      "difficulty": "easy",
      "description": ["Fish and strawberry,", "one of each."],
      "tips": ["One of each kind"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "moves_limit": 27,
      "drops": [{"0": 2}, {"0": 3}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 2, "targetValue": 1},
        {"type": 8, "drop_obj": 3, "targetValue": 1}
      ],
      "star_thresholds": [30, 320, 380]
    },
    {
      "name": "Bubble Tea",
      "difficulty": "medium",
      "description": ["Cakes and bubbles", "in one cup."],
      "tips": ["Bubbles pop on the way"],
      "columns": 6,
      "rows": 6,
      "colors": [1, 2, 4, 5],
      "moves_limit": 14,
      "bubbles": [14, 15, 16, 17, 20, 21, 22, 23],
      "drops": [{"0": 1}, {"0": 1}],
      "objectives": [
        {"type": 8, "drop_obj": 1, "targetValue": 2},
        {"type": 7, "targetValue": 6}
      ],
      "star_thresholds": [20, 160, 310]
    },
    {
      "name": "Long Way Down",
      "difficulty": "medium",
      "description": ["A tall board", "and a long way down."],
      "tips": ["Clear whole columns"],
      "columns": 6,
      "rows": 9,
      "colors": [1, 2, 4, 5],
      "moves_limit": 16,
      "drops": [{"0": 2}, {"0": 2}, {"0": 2}],
      "objectives": [
        {"type": 8, "drop_obj": 2, "targetValue": 3}
      ],
      "star_thresholds": [20, 490, 620]
    },
    {
      "name": "Cake Walk",
      "difficulty": "hard",
      "description": ["Cakes over holes", "and round the stones."],
      "tips": ["Stones hold the cakes up"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 11,
      "empties": [1, 8, 33, 40, 57, 64],
      "blocks": [19, 22, 36, 37],
      "drops": [{"0": 3}, {"0": 3}, {"0": 3}, {"0": 3}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 3, "targetValue": 4}
      ],
      "star_thresholds": [10, 140, 420]
    },
    {
      "name": "Picnic Basket",
      "difficulty": "easy",
      "description": ["A basket of treats."],
      "tips": ["Plenty of moves"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 3, 4],
      "moves_limit": 19,
      "drops": [{"0": 4}, {"0": 4}],
      "objectives": [
        {"type": 8, "drop_obj": 4, "targetValue": 2},
        {"type": 1, "targetValue": 50}
      ],
      "star_thresholds": [20, 350, 480]
    },
    {
      "name": "Baker's Dozen",
      "difficulty": "medium",
      "description": ["Cakes for everyone!"],
      "tips": ["Three on the board at once"],
      "columns": 8,
      "rows": 8,
      "colors": [1, 2, 4, 5],
      "moves_limit": 14,
      "drops": [{"0": 1}, {"0": 1}, {"0": 1}, {"0": 1}, {"0": 1}, {"0": 1}],
      "dropsOnScreenAtOnce": 3,
      "objectives": [
        {"type": 8, "drop_obj": 1, "targetValue": 5}
      ],
      "star_thresholds": [20, 380, 460]
    },
    {
      "name": "Midnight Feast",
      "difficulty": "hard",
      "description": ["Cakes, pigs and bubbles", "before bedtime."],
      "tips": ["Loop the pig, drop the cakes"],
      "columns": 7,
      "rows": 7,
      "colors": [1, 2, 4, 5],
      "color_weighting": [2, 1, 1, 1],
      "moves_limit": 29,
      "bubbles": [9, 13, 37, 41],
      "captures": [{"0": 3}],
      "drops": [{"0": 2}, {"0": 2}],
      "objectives": [
        {"type": 8, "drop_obj": 2, "targetValue": 2},
        {"type": 6, "capture_obj": 3, "targetValue": 1},
        {"type": 7, "targetValue": 4}
      ],
      "star_thresholds": [30, 950, 1580]
    },
    {
      "name": "Grand Finale",
      "difficulty": "boss",
      "description": ["Everything the meadow", "has ever thrown at you."],
      "tips": ["You have come so far!"],
      "columns": 10,
      "rows": 10,
      "colors": [1, 2, 4, 5],
      "color_weighting": [3, 1, 1, 1],
      "moves_limit": 13,
      "max_moves_bonus": 2,
      "empties": [1, 10, 91, 100],
      "blocks": [24, 27, 45, 45, 46, 46, 55, 55, 56, 56, 74, 77],
      "bubbles": [3, 8, 32, 39, 62, 69, 93, 98],
      "captures": [{"0": 4}, {"0": 4}],
      "drops": [{"0": 3}, {"0": 3}, {"0": 3}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 3, "targetValue": 3},
        {"type": 6, "capture_obj": 4, "targetValue": 2},
        {"type": 7, "targetValue": 8}
      ],
      "star_thresholds": [20, 1060, 1350]
    }
  ]
}
